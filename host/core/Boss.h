#pragma once
// A boss: one host object made of implementations, each answering one interface id. The boss
// counts the references of all its interfaces; an implementation is made from its registered
// factory the first time its interface is asked for, and every implementation ends with the
// boss, the last finished first: one that took another while it was made still finds it when it
// ends.

#include "IDataBase.h"
#include "core/ObjectModel.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace host {

class Boss final : public IVXUnknown {
public:
    // The new boss holds one reference.
    explicit Boss(ClassInfo info);
    Boss(const Boss&) = delete;
    Boss& operator=(const Boss&) = delete;

    IVXUnknown* QueryInterface(VXInterfaceID iid) override;
    void AddRef() override;
    void Release() override;

    VXClassID GetClassID() const { return fClass.id; }

    // Persistent bosses know their database and uid.
    void SetPersistence(IDataBase* database, VXUID uid);
    IDataBase* GetDataBase() const { return fDataBase; }
    VXUID GetUID() const { return fUID; }

private:
    ~Boss();

    enum class State { Empty, Creating, Ready };
    struct Slot {
        InterfaceBinding binding;
        State state = State::Empty;
        IVXUnknown* object = nullptr;
        ImplementationRef factory;
    };

    ClassInfo fClass;
    std::atomic<int> fRefCount{1};
    std::atomic<bool> fDying{false};
    std::recursive_mutex fLock;
    std::vector<Slot> fSlots;
    std::vector<std::size_t> fMadeOrder;  // slot indices in the order their objects were finished
    IDataBase* fDataBase = nullptr;
    VXUID fUID = kInvalidUID;
};

}  // namespace host
