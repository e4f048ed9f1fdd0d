#pragma once
// Installs what the composition settings call of the shaping layer and the host's text
// services: the bidi classes and levels of the complex-script pass and the full-width test.

// Fills those entries of TQ_Globals' services, leaving the others as they are.
void TQInstallShapingServices();

class IVXUnknown;
class NQQeltoEngineOwner;

// The engine owner and second object of the session's font services; false (both null) when the
// session offers no owner.
bool TQGetQeltoEngineOwner(NQQeltoEngineOwner** owner, IVXUnknown** second);
