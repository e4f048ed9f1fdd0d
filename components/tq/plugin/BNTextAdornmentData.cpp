/*
 * Connects the adornment data class to the module's factory template, which creates instances on a
 * boss and builds the record the host registers.
 */
#include "plugin/BNTextAdornmentData.h"

#include "VXImplementationIDs.h"
#include "plugin/TQFactory.h"
#include "plugin/TQRegistrations.h"

IVXUnknown* BNTextAdornmentData::Create(IVXUnknown* boss) { return TQFactory<BNTextAdornmentData>::Create(boss); }

FactoryRecord BNTextAdornmentData::GetRegistration() {
    return TQFactory<BNTextAdornmentData>::Record(kBNTextAdornmentDataImpl);
}

FactoryRecord BNTextAdornmentData_Registration() { return BNTextAdornmentData::GetRegistration(); }
