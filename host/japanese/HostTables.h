#pragma once
// The host's default mojikumi and kinsoku table objects (one of each per process).

#include "ILanguageServices.h"

namespace host::japanese {

// The default tables, with a reference added for the caller.
IMojikumiTableData* QueryDefaultMojikumiTable();
IKinsokuTableData* QueryDefaultKinsokuTable();

}  // namespace host::japanese
