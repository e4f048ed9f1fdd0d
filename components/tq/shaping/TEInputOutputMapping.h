#pragma once
// Mappings between input positions (characters of the shaped text) and output positions
// (glyphs). The base class is the identity mapping of the standard and Japanese composers;
// TESubLog and TEInputOutputHB carry the result of a pass of the host shaping engine, over the
// host's substitution log and over its shared cluster map.

#include "NQInputOutputHB.h"
#include "NQSubstitutionLog.h"

#include <cstdint>
#include <memory>
#include <vector>

class NQQeltoEngine;

// A range of positions [start, end); a flag of kOneFurther moves its boundary one further.
struct TERange {
    static constexpr uint32_t kOneFurther = 100;

    uint32_t start = 0;
    uint32_t startFlag = 0;
    uint32_t end = 0;
    uint32_t endFlag = 0;

    bool operator==(const TERange&) const = default;
};
static_assert(sizeof(TERange) == 16 && sizeof(SLRange) == 16);

using TERangeVector = std::vector<TERange>;

// Converts ranges for the host text services; a range the list cannot grow for is dropped.
// The caller frees the list with SLRangeList::Free.
void VectorToSLRangeList(const TERangeVector& ranges, SLRangeList* list);
// Makes the vector hold exactly the list's ranges.
void SLRangeListToVector(const SLRangeList& list, TERangeVector& ranges);

class TEInputOutputMapping {
public:
    enum Kind : int32_t { kInputOutputHB = 0, kSubstitutionLog = 1, kIdentity = 2 };

    TEInputOutputMapping() = default;
    TEInputOutputMapping(const TEInputOutputMapping&) = default;
    TEInputOutputMapping& operator=(const TEInputOutputMapping&) = default;
    virtual ~TEInputOutputMapping();

    virtual void AssignFromEngine(NQQeltoEngine* engine);
    // *count in: how many inputs from `in`; out: how many outputs they have.
    virtual void InputToOutputWithFlags(uint32_t in, uint32_t* count, uint32_t* firstOut, uint16_t* flags);
    virtual void InputToOutput(uint32_t in, uint32_t* count, uint32_t* firstOut);
    virtual void InputToOutputRanges(TERangeVector& ranges);
    // As InputToOutput, with `in` in client-encoding units (UTF-16 units of the text).
    virtual void InputToOutputClientEncoding(uint32_t in, uint32_t* count, uint32_t* firstOut);
    virtual void InputToOutputRangesClientEncoding(TERangeVector& ranges);
    virtual void OutputToInput(uint32_t out, uint32_t* count, uint32_t* firstIn, uint32_t mode);
    virtual void OutputToInputRanges(TERangeVector& ranges);
    virtual uint32_t GetInputLength();
    virtual uint32_t GetOutputLength();
    virtual void SetInputLength(uint32_t n);
    virtual void SetOutputLength(uint32_t n);
    virtual void Clear();
    virtual void Reset();
    // The number of outputs of the inputs [b, b + a).
    virtual int32_t MaxExtent(uint32_t a, uint32_t b);
    // Turns one value per input into one value per output, in place. `capacity` is the number of
    // values the array holds (callers size it with MaxExtent); nothing is written past it.
    // Returns the number of values that hold.
    virtual uint32_t MapCharValuesToGlyphs16(uint16_t* values, uint32_t count, uint32_t capacity, uint32_t start);
    virtual void GetCluster(uint32_t in, uint32_t* first, uint8_t* length);
    virtual void ToClusterBase(uint32_t* position, uint32_t* percent);
    virtual void RecordReverse(uint32_t position, uint32_t n);
    virtual uint32_t MapCharValuesToGlyphs32(uint32_t* values, uint32_t count, uint32_t capacity, uint32_t start);
    virtual bool VisualMove(uint32_t direction, uint32_t* position, uint32_t* percent, const void* reserved);
    virtual void RecordMove(uint32_t from, uint32_t to, uint32_t n);
    virtual int32_t GetSubsSize();
    virtual int32_t GetClustersSize();
    virtual void ResizeClusters(uint32_t n);
    virtual void ResizeSubs(uint32_t n);
    virtual uint16_t* GetSecondArrayEntry(int32_t i);
    virtual uint16_t* GetFirstArrayEntry(int32_t i);
    virtual uint32_t* GetClientEncodingEntry(int32_t i);
    virtual uint32_t GetClientEncodingCount();
    virtual uint32_t GetLogHeader();
    virtual int32_t ResizeClientEncoding(uint32_t n);
    // Extract and Catenate take a mapping of the receiver's kind; another kind answers 1 and
    // changes nothing.
    virtual int32_t Extract(TEInputOutputMapping& other, uint32_t start, uint32_t count);
    virtual int32_t Catenate(TEInputOutputMapping& other);
    virtual int32_t GetKind();

protected:
    friend TEInputOutputMapping* AssignMappingFromEngine(class TESubLog&, class TEInputOutputHB&, NQQeltoEngine*);

    // The output-to-input range mapping shared by the host-backed kinds: `query` maps a list;
    // when it gives no range for exactly one range asked, the range is mapped end by end.
    template <class Query>
    void MapOutputRanges(TERangeVector& ranges, Query query);

    uint32_t fClientEntry = 0;
    uint16_t fArrayEntry = 0;
    uint16_t fFlag = 0;
};

class TESubLog : public TEInputOutputMapping {
public:
    TESubLog();
    ~TESubLog() override;

    void AssignFromEngine(NQQeltoEngine* engine) override;
    void InputToOutputWithFlags(uint32_t in, uint32_t* count, uint32_t* firstOut, uint16_t* flags) override;
    void InputToOutput(uint32_t in, uint32_t* count, uint32_t* firstOut) override;
    void InputToOutputRanges(TERangeVector& ranges) override;
    void InputToOutputClientEncoding(uint32_t in, uint32_t* count, uint32_t* firstOut) override;
    void InputToOutputRangesClientEncoding(TERangeVector& ranges) override;
    void OutputToInput(uint32_t out, uint32_t* count, uint32_t* firstIn, uint32_t mode) override;
    void OutputToInputRanges(TERangeVector& ranges) override;
    uint32_t GetInputLength() override;
    uint32_t GetOutputLength() override;
    void SetInputLength(uint32_t n) override;
    void SetOutputLength(uint32_t n) override;
    void Clear() override;
    void Reset() override;
    int32_t MaxExtent(uint32_t a, uint32_t b) override;
    uint32_t MapCharValuesToGlyphs16(uint16_t* values, uint32_t count, uint32_t capacity, uint32_t start) override;
    void GetCluster(uint32_t in, uint32_t* first, uint8_t* length) override;
    void ToClusterBase(uint32_t* position, uint32_t* percent) override;
    void RecordReverse(uint32_t position, uint32_t n) override;
    uint32_t MapCharValuesToGlyphs32(uint32_t* values, uint32_t count, uint32_t capacity, uint32_t start) override;
    bool VisualMove(uint32_t direction, uint32_t* position, uint32_t* percent, const void* reserved) override;
    void RecordMove(uint32_t from, uint32_t to, uint32_t n) override;
    int32_t GetSubsSize() override;
    int32_t GetClustersSize() override;
    void ResizeClusters(uint32_t n) override;
    void ResizeSubs(uint32_t n) override;
    uint16_t* GetSecondArrayEntry(int32_t i) override;
    uint16_t* GetFirstArrayEntry(int32_t i) override;
    uint32_t* GetClientEncodingEntry(int32_t i) override;
    uint32_t GetClientEncodingCount() override;
    uint32_t GetLogHeader() override;
    int32_t ResizeClientEncoding(uint32_t n) override;
    int32_t Extract(TEInputOutputMapping& other, uint32_t start, uint32_t count) override;
    int32_t Catenate(TEInputOutputMapping& other) override;
    int32_t GetKind() override;
    virtual void Copy(TESubLog& other);

    SubstitutionLog& GetLog() { return fLog; }

private:
    friend TEInputOutputMapping* AssignMappingFromEngine(TESubLog&, TEInputOutputHB&, NQQeltoEngine*);
    template <class T>
    uint32_t Replay(T* values, uint32_t count, uint32_t capacity, uint32_t start);

    SubstitutionLog fLog;
};

class TEInputOutputHB : public TEInputOutputMapping {
public:
    TEInputOutputHB();
    ~TEInputOutputHB() override;

    void AssignFromEngine(NQQeltoEngine* engine) override;
    void InputToOutputWithFlags(uint32_t in, uint32_t* count, uint32_t* firstOut, uint16_t* flags) override;
    void InputToOutput(uint32_t in, uint32_t* count, uint32_t* firstOut) override;
    void InputToOutputRanges(TERangeVector& ranges) override;
    void OutputToInput(uint32_t out, uint32_t* count, uint32_t* firstIn, uint32_t mode) override;
    void OutputToInputRanges(TERangeVector& ranges) override;
    uint32_t GetInputLength() override;
    uint32_t GetOutputLength() override;
    void SetInputLength(uint32_t n) override;
    void Reset() override;
    int32_t MaxExtent(uint32_t a, uint32_t b) override;
    uint32_t MapCharValuesToGlyphs16(uint16_t* values, uint32_t count, uint32_t capacity, uint32_t start) override;
    void GetCluster(uint32_t in, uint32_t* first, uint8_t* length) override;
    void ToClusterBase(uint32_t* position, uint32_t* percent) override;
    uint32_t MapCharValuesToGlyphs32(uint32_t* values, uint32_t count, uint32_t capacity, uint32_t start) override;
    bool VisualMove(uint32_t direction, uint32_t* position, uint32_t* percent, const void* reserved) override;
    uint32_t* GetClientEncodingEntry(int32_t i) override;
    uint32_t GetClientEncodingCount() override;
    int32_t ResizeClientEncoding(uint32_t n) override;
    int32_t Extract(TEInputOutputMapping& other, uint32_t start, uint32_t count) override;
    int32_t Catenate(TEInputOutputMapping& other) override;
    int32_t GetKind() override;
    virtual void Copy(TEInputOutputHB& other);

    // Takes the other's base fields and shares its map.
    void AssignState(const TEInputOutputHB& other);
    const std::shared_ptr<InputOutputHB>& GetMap() const { return fMap; }

private:
    friend TEInputOutputMapping* AssignMappingFromEngine(TESubLog&, TEInputOutputHB&, NQQeltoEngine*);
    template <class T>
    uint32_t Spread(T* values, uint32_t count, uint32_t capacity, uint32_t start);

    std::shared_ptr<InputOutputHB> fMap;
};

// Takes the mapping of the engine's last layout into the instance's own mappings and answers the
// one now current; null (with an assertion) without an engine.
TEInputOutputMapping* AssignMappingFromEngine(TESubLog& subLog, TEInputOutputHB& hb, NQQeltoEngine* engine);
