/*
 * Serialises a document into one memory buffer and writes that to disk, then rebuilds a document
 * from such a file. Saving and opening walk the same sequence of stories, owned items and strands,
 * so a change to one walk needs the same change in the other. Strand contents pass through the
 * stream functions of their implementations, each in a sized record. Read errors stick to the
 * stream, and opening turns them into a null result before any conversion starts. Conversion sends
 * a signal object that collects what responders report, and a mutex guards the copy kept of the
 * last record.
 */
#include "layout/DocumentFile.h"

#include "IStrand.h"
#include "InterfacePtr.h"
#include "VXComposeIDs.h"
#include "VXServiceIDs.h"
#include "core/Boss.h"
#include "core/ObjectModel.h"
#include "layout/Lifecycle.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>

namespace host {

// Each typed transfer ends up here. A read that asks for more than is left fails the stream,
// zeroes the destination and leaves the position alone: with 10 bytes and the position at 8, a
// 4-byte read yields 0. The failure sticks, so later reads give zeros too, and counts read after
// it end their loops at once. The position moves only by counts already checked, so the
// subtraction cannot wrap.
void MemoryStream::XferBytes(void* bytes, uint32_t count) {
    if (!bytes || count == 0) return;
    if (!fReading) {
        fBytes.append(static_cast<const char*>(bytes), count);
        return;
    }
    if (!fGood || fBytes.size() - fAt < count) {
        fGood = false;
        std::memset(bytes, 0, count);
        return;
    }
    std::memcpy(bytes, fBytes.data() + fAt, count);
    fAt += count;
}

namespace {

constexpr uint32_t kMagic = 0x31445154;  // "TQD1"

// The data of every implementation of a strand's boss that has stream functions, each as
// {implementation id, byte count, bytes}.
void WriteImplementations(MemoryStream& out, IVXUnknown* strand, VXClassID classID) {
    ClassInfo info;
    ObjectModel::Instance().FindClass(classID, &info);
    std::vector<std::pair<VXImplementationID, std::string>> records;
    for (const InterfaceBinding& binding : info.interfaces) {
        ImplementationRef factory = ObjectModel::Instance().FindImplementation(binding.implementation);
        // An implementation without either stream function has no record, so the reader leaves it
        // as its factory made it.
        if (!factory || (!factory->procs.readWrite && !factory->procs.secondStream)) continue;
        InterfacePtr<IVXUnknown> object(strand, binding.iid);
        if (!object) continue;
        // The data goes to a stream of its own first because its size must precede it in the file.
        // One implementation with 6 bytes of data gives 18 in all: count, id and size at 4 bytes
        // each, then the data.
        MemoryStream data;
        if (factory->procs.readWrite) factory->procs.readWrite(object.get(), &data, binding.implementation);
        if (factory->procs.secondStream) factory->procs.secondStream(object.get(), &data);
        records.emplace_back(binding.implementation, data.Bytes());
    }
    uint32_t count = static_cast<uint32_t>(records.size());
    out.XferUInt32(count);
    for (auto& [id, bytes] : records) {
        uint32_t implementation = id, size = static_cast<uint32_t>(bytes.size());
        out.XferUInt32(implementation);
        out.XferUInt32(size);
        out.XferBytes(bytes.data(), size);
    }
}

void ReadImplementations(MemoryStream& in, IVXUnknown* strand, VXClassID classID) {
    ClassInfo info;
    ObjectModel::Instance().FindClass(classID, &info);
    uint32_t count = 0;
    in.XferUInt32(count);
    for (uint32_t i = 0; i < count && in.IsGood(); ++i) {
        uint32_t implementation = 0, size = 0;
        in.XferUInt32(implementation);
        in.XferUInt32(size);
        // The whole record is taken off the main stream before its implementation is looked up. A
        // record whose implementation is unknown, or no longer in the class, is thereby skipped
        // without disturbing the next one.
        std::string bytes(size, '\0');
        in.XferBytes(bytes.data(), size);
        ImplementationRef factory = ObjectModel::Instance().FindImplementation(implementation);
        for (const InterfaceBinding& binding : info.interfaces) {
            if (!factory || binding.implementation != implementation) continue;
            InterfacePtr<IVXUnknown> object(strand, binding.iid);
            if (!object) break;
            // The stream functions see only this record's bytes and run in the order used for
            // writing, since both share one stream. One that reads too little or too much cannot
            // shift the records after it.
            MemoryStream data(bytes);
            if (factory->procs.readWrite) factory->procs.readWrite(object.get(), &data, implementation);
            if (factory->procs.secondStream) factory->procs.secondStream(object.get(), &data);
            break;
        }
    }
}

// Serves both directions: when reading, the length taken from the text is overwritten by the
// stored one. Lengths count UTF-16 units, not bytes. The limit on reading keeps the byte count
// within 32 bits, as 0x10000000 units make 0x20000000 bytes.
void XferText(MemoryStream& s, std::u16string& text) {
    uint32_t n = static_cast<uint32_t>(text.size());
    s.XferUInt32(n);
    if (s.IsReading()) {
        if (n > 0x10000000u) return s.Fail();
        text.assign(n, u'\0');
    }
    s.XferBytes(text.data(), n * static_cast<uint32_t>(sizeof(char16_t)));
}

// Lives on the stack of ConvertDocument, so reference counting does nothing and a responder must
// not keep the pointer after the signal returns.
class ConversionSignal final : public ISignalManager, public IConversionSignal {
public:
    ConversionSignal(IDataBase* database, const DataVersion* saved, DataVersion target)
        : fDataBase(database), fTarget(target) {
        if (saved) {
            fRecord.saved = *saved;
            fRecord.hadVersion = true;
        }
    }
    IVXUnknown* QueryInterface(VXInterfaceID iid) override {
        if (iid == IID_ISIGNALMANAGER) return static_cast<ISignalManager*>(this);
        if (iid == IID_ICONVERSIONSIGNAL) return static_cast<IConversionSignal*>(this);
        return nullptr;
    }
    void AddRef() override {}
    void Release() override {}
    VXServiceID GetSignal() const override { return kConversionResponderService; }
    void AddProgressSteps(int32_t steps) override { fRecord.progressSteps.push_back(steps); }
    IDataBase* GetDataBase() const override { return fDataBase; }
    // Returns 0 for another module's id or when the document had no saved version, and then leaves
    // the output untouched. A null output pointer is allowed for asking only whether a version
    // exists.
    bool16 GetSavedVersion(uint32_t dataID, DataVersion* version) const override {
        if (dataID != kTQModuleDataID || !fRecord.hadVersion) return 0;
        if (version) *version = fRecord.saved;
        return 1;
    }
    DataVersion GetTargetVersion() const override { return fTarget; }
    void ReportConverted(VXClassID classID) override { fRecord.converted.push_back(classID); }

    const ConversionRecord& Record() const { return fRecord; }

private:
    IDataBase* fDataBase;
    DataVersion fTarget;
    ConversionRecord fRecord;
};

std::mutex gConversionLock;
ConversionRecord gLastConversion;

}  // namespace

bool SaveDocument(Document& document, const std::string& path, const SaveOptions& options, std::string* error) {
    MemoryStream out;
    // The transfer functions take non-const references because they also read, so constants are
    // copied into locals before being written.
    uint32_t magic = kMagic;
    out.XferUInt32(magic);
    // Without a module version the file lists zero versions, which makes OpenDocument convert it
    // as having no saved data.
    uint32_t versions = options.moduleVersion ? 1 : 0;
    out.XferUInt32(versions);
    if (options.moduleVersion) {
        uint32_t id = kTQModuleDataID;
        DataVersion v = *options.moduleVersion;
        out.XferUInt32(id);
        out.XferInt32(v.major);
        out.XferInt32(v.minor);
    }
    uint32_t stories = static_cast<uint32_t>(document.GetStories().size());
    out.XferUInt32(stories);
    for (const auto& story : document.GetStories()) {
        uint32_t uid = story->GetUID();
        out.XferUInt32(uid);
        std::u16string text = story->GetText();
        XferText(out, text);
        uint32_t items = static_cast<uint32_t>(story->GetOwnedItems().size());
        out.XferUInt32(items);
        for (OwnedItemInfo item : story->GetOwnedItems()) {
            out.XferInt32(item.fPosition);
            out.XferUInt32(item.fUID);
            out.XferUInt32(item.fKind);
        }
        // Persistent strands only: the host's own paragraph strand is made with the story.
        std::vector<std::pair<VXClassID, IVXUnknown*>> strands;
        for (const auto& [classID, ref] : story->GetStrands()) {
            if (classID == kParagraphStrandClass || !ref.get()) continue;
            if (options.omitTableStrands && classID == kTQTableStrandClass) continue;
            // Opening recreates a strand at its saved uid, so one without a uid cannot be stored.
            if (GetUIDRef(ref.get()).GetUID() == kInvalidUID) continue;
            strands.emplace_back(classID, ref.get());
        }
        // Counted after the filtering, because the reader expects exactly this many strands: of
        // four, with one paragraph strand and one lacking a uid, 2 is written.
        uint32_t count = static_cast<uint32_t>(strands.size());
        out.XferUInt32(count);
        for (auto& [classID, strand] : strands) {
            uint32_t c = classID, strandUID = GetUIDRef(strand).GetUID();
            out.XferUInt32(c);
            out.XferUInt32(strandUID);
            WriteImplementations(out, strand, classID);
        }
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(out.Bytes().data(), static_cast<std::streamsize>(out.Bytes().size()));
    if (!file) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

std::unique_ptr<Document> OpenDocument(const std::string& path, std::string* error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        if (error) *error = "cannot open " + path;
        return nullptr;
    }
    MemoryStream in(std::string(std::istreambuf_iterator<char>(file), {}));
    uint32_t magic = 0, versions = 0;
    in.XferUInt32(magic);
    // A file shorter than four bytes also ends here, since the failed read leaves 0.
    if (magic != kMagic) {
        if (error) *error = path + ": not a document file";
        return nullptr;
    }
    auto document = std::make_unique<Document>(path);
    std::optional<DataVersion> saved;
    in.XferUInt32(versions);
    for (uint32_t i = 0; i < versions && in.IsGood(); ++i) {
        uint32_t id = 0;
        DataVersion v;
        in.XferUInt32(id);
        in.XferInt32(v.major);
        in.XferInt32(v.minor);
        // Entries of other modules are read to keep the position right, then ignored.
        if (id == kTQModuleDataID) saved = v;
    }
    uint32_t stories = 0;
    in.XferUInt32(stories);
    for (uint32_t s = 0; s < stories && in.IsGood(); ++s) {
        uint32_t uid = 0;
        in.XferUInt32(uid);
        std::u16string text;
        XferText(in, text);
        // The story is created only if its uid and text were read in full. A null story fails the
        // stream, so the check after the loop reports it.
        Story* story = in.IsGood() ? document->LoadStory(uid) : nullptr;
        if (!story) {
            in.Fail();
            break;
        }
        story->SetText(text, nullptr, nullptr);
        uint32_t items = 0;
        in.XferUInt32(items);
        for (uint32_t i = 0; i < items && in.IsGood(); ++i) {
            OwnedItemInfo item;
            in.XferInt32(item.fPosition);
            in.XferUInt32(item.fUID);
            in.XferUInt32(item.fKind);
            story->AddOwnedItem(item);
        }
        uint32_t count = 0;
        in.XferUInt32(count);
        for (uint32_t i = 0; i < count && in.IsGood(); ++i) {
            uint32_t classID = 0, strandUID = 0;
            in.XferUInt32(classID);
            in.XferUInt32(strandUID);
            auto* database = static_cast<DataBase*>(document->GetDataBase());
            InterfacePtr<IVXUnknown> strand(database->NewObjectAt(strandUID, classID, IID_IBOSS));
            if (!strand) {
                in.Fail();  // a uid taken twice, or a class this host does not know
                break;
            }
            story->AddStrand(classID, strand.get());
            ReadImplementations(in, strand.get(), classID);
        }
    }
    // One check covers every failure above. It comes before the conversion, so responders never
    // get a partly loaded document, and the unfinished one is destroyed on return.
    if (!in.IsGood()) {
        if (error) *error = path + ": the file ends before its data";
        return nullptr;
    }
    // Data at the current version or a later one is left as it is. A null version tells the
    // responders that none was saved.
    if (!saved || *saved < kTQModuleDataVersion) ConvertDocument(*document, saved ? &*saved : nullptr, kTQModuleDataVersion);
    return document;
}

ConversionRecord ConvertDocument(Document& document, const DataVersion* saved, DataVersion target) {
    ConversionSignal signal(document.GetDataBase(), saved, target);
    // Sent before the lock is taken, so a responder may call LastConversion without deadlock; it
    // gets the record of the conversion before this one.
    SendSignal(kConversionResponderService, &signal);
    std::lock_guard lock(gConversionLock);
    gLastConversion = signal.Record();
    return gLastConversion;
}

// Returns a copy made under the lock. Opening a document that needs no conversion leaves the
// earlier record in place, and before any conversion the record is empty.
ConversionRecord LastConversion() {
    std::lock_guard lock(gConversionLock);
    return gLastConversion;
}

}  // namespace host
