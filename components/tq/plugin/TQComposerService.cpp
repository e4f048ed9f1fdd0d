/*
 * Gives each composer service its name and its default status, and registers all six. The shared
 * methods here call the virtual Name and IsDefaultFor, so a subclass changes only those.
 */
#include "plugin/TQComposerService.h"

#include "VXImplementationIDs.h"
#include "WLocaleSetting.h"
#include "plugin/TQFactory.h"

void TQComposerService::GetName(VXString* name) {
    if (name) *name = VXString(Name());
}

bool16 TQComposerService::IsDefaultServiceProvider() {
    // Writing system 0 selects the standard composer, 1 the Japanese one, and 7 the Qelto one,
    // since 7 & 3 is 3; 2 selects none.
    return IsDefaultFor(WLocaleSetting::WritingSystem(WLocaleSetting::GetLocale())) ? 1 : 0;
}

FactoryRecord TQComposerService_Registration() {
    return TQFactory<TQComposerService>::Record(kTQComposerServiceImpl);
}
FactoryRecord TQJComposerService_Registration() {
    return TQFactory<TQJComposerService>::Record(kTQJComposerServiceImpl);
}
FactoryRecord TQQeltoComposerService_Registration() {
    return TQFactory<TQQeltoComposerService>::Record(kTQQeltoComposerServiceImpl);
}
FactoryRecord TQSinglelineService_Registration() {
    return TQFactory<TQSinglelineService>::Record(kTQSinglelineServiceImpl);
}
FactoryRecord TQJSinglelineService_Registration() {
    return TQFactory<TQJSinglelineService>::Record(kTQJSinglelineServiceImpl);
}
FactoryRecord TQQeltoSinglelineService_Registration() {
    return TQFactory<TQQeltoSinglelineService>::Record(kTQQeltoSinglelineServiceImpl);
}
