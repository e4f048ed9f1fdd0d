#pragma once
// The documents' life cycle as modules hear of it: the signals sent to responders (a new story, a
// closed document, a conversion), the start-up and shut-down services, and the commands that
// change a document, logged for tests.

#include "CmdUtils.h"
#include "IResponder.h"
#include "UIDRef.h"

#include <vector>

namespace host {

// Classes and implementations the host chose (host/README.md lists them).
inline constexpr VXClassID kTQNewStoryResponderBoss = 0x7E0301;
inline constexpr VXClassID kTQCloseDocResponderBoss = 0x7E0302;
inline constexpr VXClassID kTQConversionResponderBoss = 0x7E0303;
inline constexpr VXClassID kTQStartupShutdownBoss = 0x7E0304;

inline constexpr VXImplementationID kHostStoryTextModelImpl = 0x7D0401;
inline constexpr VXImplementationID kHostAddStrandCommandImpl = 0x7D0402;
inline constexpr VXImplementationID kHostCommandItemListImpl = 0x7D0403;
inline constexpr VXImplementationID kHostClassIDDataImpl = 0x7D0404;
inline constexpr VXImplementationID kHostFrameTextImpl = 0x7D0405;
inline constexpr VXImplementationID kHostStoryFramesImpl = 0x7D0406;
inline constexpr VXImplementationID kHostStoryListImpl = 0x7D0408;
inline constexpr VXImplementationID kHostDocumentUpdateImpl = 0x7D0409;

// How often a document's root object was asked to update itself (since the process started).
int DocumentUpdateCount();

// Sends the signal to every responder of the service, in the order the host knows them.
void SendSignal(VXServiceID service, ISignalManager* signal);
// The signals as the host sends them.
void SignalNewStory(const UIDRef& story);
void SignalDocumentClosed(const UIDRef& document);

// Every start-up and shut-down service (service 0x7C0003) starts, or shuts down.
void StartServices();
void ShutdownServices();

// One processed command: its class, the class its class data named, its item's reference and
// its error code.
struct CommandRecord {
    VXClassID command = 0;
    VXClassID classData = 0;
    UIDRef item;
    int32_t error = 0;
};
// Every command processed since the last call, oldest first; the log is emptied.
std::vector<CommandRecord> TakeCommandLog();

}  // namespace host
