#pragma once
// Scopes that install one of the module's globals for a test and put back what was installed
// before when they end, also when the test fails: the settings' services and the story resolver.

#include "composer/TQGlobals.h"
#include "composer/TQTableEdit.h"

namespace tqtest {

class ServicesScope {
public:
    explicit ServicesScope(const TQ_Globals::Services& services) : fBefore(TQ_Globals::GetServices()) {
        TQ_Globals::SetServices(services);
    }
    ~ServicesScope() { TQ_Globals::SetServices(fBefore); }
    ServicesScope(const ServicesScope&) = delete;
    ServicesScope& operator=(const ServicesScope&) = delete;

private:
    TQ_Globals::Services fBefore;
};

class StoryResolverScope {
public:
    explicit StoryResolverScope(TQTableEdit::StoryResolver resolver)
        : fBefore(TQTableEdit::SetStoryResolver(resolver)) {}
    ~StoryResolverScope() { TQTableEdit::SetStoryResolver(fBefore); }
    StoryResolverScope(const StoryResolverScope&) = delete;
    StoryResolverScope& operator=(const StoryResolverScope&) = delete;

private:
    TQTableEdit::StoryResolver fBefore;
};

}  // namespace tqtest
