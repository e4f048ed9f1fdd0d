#pragma once
// Installs what the shaping layer asks of the script-attribute utilities: the host language code
// of a language and the engine's client attributes (TQYVUtils).

// Fills those entries of TQ_Globals' services, leaving the others as they are.
void TQInstallScriptAttributeServices();
