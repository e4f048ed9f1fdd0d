#pragma once
// Responders: objects the host calls when something happens to its documents (a new story, a
// document closed, a document of an older version opened). The host hands each responder a
// signal manager that also answers the signal's own interface.

#include "CVXUnknown.h"
#include "IDataBase.h"
#include "UIDRef.h"
#include "VXComposeIDs.h"

#include <cstdint>

class ISignalManager : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_ISIGNALMANAGER;
    // The service id of the signal being sent.
    virtual VXServiceID GetSignal() const = 0;
    // Tells the host how many steps of progress the responder will take (its progress display).
    virtual void AddProgressSteps(int32_t steps) = 0;

protected:
    ~ISignalManager() = default;
};

class IResponder : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IRESPONDER;
    virtual void Respond(ISignalManager* signalManager) = 0;

protected:
    ~IResponder() = default;
};

// A new story was made.
class INewStorySignal : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_INEWSTORYSIGNAL;
    virtual UIDRef GetStory() const = 0;

protected:
    ~INewStorySignal() = default;
};

// A document is closed (sent while its database still lives).
class IDocumentSignal : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IDOCUMENTSIGNAL;
    virtual UIDRef GetDocument() const = 0;

protected:
    ~IDocumentSignal() = default;
};

// Data version {major, minor} of a plug-in's persistent data.
struct DataVersion {
    int32_t major = 0;
    int32_t minor = 0;
    friend constexpr bool operator==(const DataVersion&, const DataVersion&) = default;
    friend constexpr bool operator<(const DataVersion& a, const DataVersion& b) {
        return a.major < b.major || (a.major == b.major && a.minor < b.minor);
    }
};

// A document saved with older data of some plug-in is being brought up to date.
class IConversionSignal : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_ICONVERSIONSIGNAL;
    virtual IDataBase* GetDataBase() const = 0;
    // The version of the plug-in data `dataID` the document was saved with; false when it has none.
    virtual bool16 GetSavedVersion(uint32_t dataID, DataVersion* version) const = 0;
    // The version the conversion brings the document to.
    virtual DataVersion GetTargetVersion() const = 0;
    // The responder converted the objects of a class.
    virtual void ReportConverted(VXClassID classID) = 0;

protected:
    ~IConversionSignal() = default;
};

// Base of a plug-in's responders.
class CResponder : public CVXUnknown<IResponder> {
public:
    using CVXUnknown::CVXUnknown;
    void Respond(ISignalManager*) override {}
};

inline constexpr VXInterfaceID IID_ISTORYLIST = 568;      // root object: the document's stories
inline constexpr VXInterfaceID IID_IDOCUMENTUPDATE = 595; // root object: brings its own data up to date
inline constexpr VXClassID kLegacyDropCapClass = 537;     // owned item of an old kind of drop cap

class IStoryList : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_ISTORYLIST;
    virtual int32_t GetStoryCount() const = 0;
    virtual VXUID GetNthStoryUID(int32_t n) const = 0;

protected:
    ~IStoryList() = default;
};

class IDocumentUpdate : public IVXUnknown {
public:
    static constexpr VXInterfaceID kDefaultIID = IID_IDOCUMENTUPDATE;
    virtual void Update(int32_t mode) = 0;

protected:
    ~IDocumentUpdate() = default;
};
