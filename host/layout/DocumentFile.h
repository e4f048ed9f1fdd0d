#pragma once
// The document file: the stories' text and owned items, their strands (objects by uid and class,
// each implementation's data written and read through its factory's stream functions), and the
// data version of every module whose data the document holds.
//
// Opening a file saved with an older version of a module's data (or without its data) sends the
// conversion signal, while the document is open, to bring the document up to date.

#include "IResponder.h"
#include "IVXStream.h"
#include "layout/Document.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace host {

// The composition module's data and the version this host's module writes.
inline constexpr uint32_t kTQModuleDataID = 0x2001;
inline constexpr DataVersion kTQModuleDataVersion{6, 1};

// A stream over bytes in memory, reading or writing. Values are little-endian.
class MemoryStream final : public IVXStream {
public:
    MemoryStream() = default;                                    // writing
    explicit MemoryStream(std::string bytes) : fBytes(std::move(bytes)), fReading(true) {}

    IVXUnknown* QueryInterface(VXInterfaceID) override { return nullptr; }
    void AddRef() override {}
    void Release() override {}
    bool16 IsReading() const override { return fReading; }
    bool16 IsWriting() const override { return !fReading; }
    void XferInt32(int32_t& value) override { XferBytes(&value, sizeof value); }
    void XferUInt32(uint32_t& value) override { XferBytes(&value, sizeof value); }
    void XferReal(double& value) override { XferBytes(&value, sizeof value); }
    void XferBytes(void* bytes, uint32_t count) override;
    bool16 IsGood() const override { return fGood; }

    // Marks the data as not what the reader expects.
    void Fail() { fGood = false; }
    const std::string& Bytes() const { return fBytes; }
    bool AtEnd() const { return fAt >= fBytes.size(); }

private:
    std::string fBytes;
    size_t fAt = 0;
    bool fReading = false;
    bool fGood = true;
};

struct SaveOptions {
    // The module data version written; none: the document holds no data of the module, as one
    // written before the module existed.
    std::optional<DataVersion> moduleVersion = kTQModuleDataVersion;
    // Leave out the stories' strands of the module's table-strand class, as older versions did.
    bool omitTableStrands = false;
};

bool SaveDocument(Document& document, const std::string& path, const SaveOptions& options = {},
                  std::string* error = nullptr);
// The document of the file, converted when it was saved with older data; null with an error.
std::unique_ptr<Document> OpenDocument(const std::string& path, std::string* error = nullptr);

// What the last conversion told the host: the classes its responders reported converted and the
// progress steps they announced.
struct ConversionRecord {
    DataVersion saved;
    bool hadVersion = false;
    std::vector<VXClassID> converted;
    std::vector<int32_t> progressSteps;
};
ConversionRecord LastConversion();
// Sends the conversion signal for a document whose module data was saved at `saved` (none when
// null), towards `target`.
ConversionRecord ConvertDocument(Document& document, const DataVersion* saved, DataVersion target);

}  // namespace host
