#pragma once
// Base of every implementation a plug-in offers the host. An implementation lives inside a host
// boss object and counts no references of its own: its lifetime is the boss's, so the three
// IVXUnknown operations all forward to the boss.

#include "IVXUnknown.h"
#include "VXInterfaceIDs.h"

template <class Interface>
class CVXUnknown : public Interface {
public:
    explicit CVXUnknown(IVXUnknown* boss) : fBoss(boss) {}
    CVXUnknown(const CVXUnknown&) = delete;
    CVXUnknown& operator=(const CVXUnknown&) = delete;
    virtual ~CVXUnknown() = default;

    IVXUnknown* QueryInterface(VXInterfaceID iid) override {
        if (!fBoss) return nullptr;
        if (iid == IID_IBOSS) {
            fBoss->AddRef();
            return fBoss;
        }
        return fBoss->QueryInterface(iid);
    }
    void AddRef() override {
        if (fBoss) fBoss->AddRef();
    }
    void Release() override {
        if (fBoss) fBoss->Release();
    }

    IVXUnknown* GetBoss() const { return fBoss; }

private:
    IVXUnknown* fBoss;
};
