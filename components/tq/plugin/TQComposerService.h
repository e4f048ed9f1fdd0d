#pragma once
// The six composer services (service id 513): each names one composer, and the paragraph
// composers of the three kinds say whether they are the default for the host's locale.

#include "CServiceProvider.h"

#include <cstdint>

// The standard paragraph composer's service; the base of the others.
class TQComposerService : public CServiceProvider {
public:
    explicit TQComposerService(IVXUnknown* boss) : CServiceProvider(boss) {}
    ~TQComposerService() override = default;

    void GetName(VXString* name) override;
    VXServiceID GetServiceID() override { return kComposerService; }
    bool16 IsDefaultServiceProvider() override;
    int32_t GetInterfaceCount() const override { return 2; }

    // The name and the default test, without a boss: a composer's own.
    virtual const char* Name() const { return "TQ Composer"; }
    // Whether the composer is the default for a locale whose id begins with the byte.
    virtual bool IsDefaultFor(uint8_t writingSystem) const { return writingSystem == 0; }
};

class TQJComposerService : public TQComposerService {
public:
    using TQComposerService::TQComposerService;
    const char* Name() const override { return "TQ Composer J"; }
    bool IsDefaultFor(uint8_t writingSystem) const override { return writingSystem == 1; }
};

class TQQeltoComposerService : public TQComposerService {
public:
    using TQComposerService::TQComposerService;
    const char* Name() const override { return "TQ Composer Qelto"; }
    bool IsDefaultFor(uint8_t writingSystem) const override { return (writingSystem & 3) == 3; }
};

// Single-line composers are never a locale's default.
class TQSinglelineService : public TQComposerService {
public:
    using TQComposerService::TQComposerService;
    const char* Name() const override { return "TQ Single"; }
    bool IsDefaultFor(uint8_t) const override { return false; }
};

class TQJSinglelineService : public TQSinglelineService {
public:
    using TQSinglelineService::TQSinglelineService;
    const char* Name() const override { return "TQ Single J"; }
};

class TQQeltoSinglelineService : public TQSinglelineService {
public:
    using TQSinglelineService::TQSinglelineService;
    const char* Name() const override { return "TQ Single Qelto"; }
};
