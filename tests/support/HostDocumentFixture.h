#pragma once
// A stand-in host document for the tests that go through the host: a session, a document with one story in a
// two-column frame on a right-hand page, and attribute objects that answer the few attribute
// interfaces composition reads.

#include "IComposeAttributes.h"
#include "IComposeScanner.h"
#include "core/Session.h"
#include "layout/ComposeRequest.h"
#include "layout/Document.h"

#include "support/AssertionCapture.h"

#include <atomic>

namespace tqtest {

// An attribute object of the few interfaces composition reads beside the drawing style: the
// bullets-and-numbering type and one boolean (the single-line attribute).
class TestAttributes final : public IVXUnknown {
public:
    IVXUnknown* QueryInterface(VXInterfaceID iid) override {
        IVXUnknown* answer = nullptr;
        if (iid == IID_IBOSS) answer = this;
        if (iid == IID_IBULLETNUMBERATTRIBUTES) answer = &fBullets;
        if (iid == IID_IBOOLATTRIBUTE && hasBool) answer = &fBool;
        if (answer) AddRef();
        return answer;
    }
    void AddRef() override { ++refs; }
    void Release() override { --refs; }

    std::atomic<int> refs{0};
    int32_t bulletType = 0;
    bool hasBool = true;
    bool boolValue = false;

private:
    template <class I>
    class Facet : public I {
    public:
        explicit Facet(TestAttributes& owner) : fOwner(owner) {}
        IVXUnknown* QueryInterface(VXInterfaceID iid) override { return fOwner.QueryInterface(iid); }
        void AddRef() override { fOwner.AddRef(); }
        void Release() override { fOwner.Release(); }

    protected:
        TestAttributes& fOwner;
    };
    class Bullets final : public Facet<IBulletNumberAttributes> {
    public:
        using Facet::Facet;
        int32_t GetBulletNumberType() const override { return fOwner.bulletType; }
        int32_t GetBulletAlignment() const override { return 0; }
        int32_t GetNumberAlignment() const override { return 0; }
        VXCharStyleRecord GetCharStyle(int32_t) const override { return {}; }
        int32_t GetBulletRepresentation() const override { return 0; }
        uint32_t GetBulletFontFamily() const override { return 0; }
        VXString GetBulletFontStyleName() const override { return {}; }
        int32_t GetBulletFontValues(uint32_t*, int32_t) const override { return 0; }
        uint32_t GetBulletValue() const override { return 0; }
    };
    class Bool final : public Facet<IBoolAttribute> {
    public:
        using Facet::Facet;
        bool16 Get() const override { return fOwner.boolValue; }
    };
    Bullets fBullets{*this};
    Bool fBool{*this};
};

class HostDocumentFixture : public AssertionCapture {
protected:
    host::SessionScope fSession;
    host::Document doc{"fixture"};
    host::Story& story = doc.NewStory();
    host::Page& page = doc.NewPage(host::PageSide::kRight);
    // Two columns 140 points wide, 100 points high.
    host::Frame& frame = doc.NewFrame(page, host::Rect{100, 50, 200, 350}, 2, 20.0);
    host::TextChain* chain = nullptr;
    TestAttributes body, emphasis;

    void SetUp() override {
        AssertionCapture::SetUp();
        doc.AddToChain(story, frame);
        chain = doc.GetChain(story);
        story.SetText(u"First paragraph here.\rSecond one.\r", &body, &body);
    }
    uint32_t FirstKey() const { return frame.GetParcels()[0].key; }
    uint32_t SecondKey() const { return frame.GetParcels()[1].key; }
};

}  // namespace tqtest
