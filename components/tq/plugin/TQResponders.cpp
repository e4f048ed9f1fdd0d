/*
 * Turns the host's signals into work on the module's tables. Each responder asks the signal
 * manager for its own signal interface and does nothing when that is missing. AddTQTableStrandCmd
 * serves both the new-story responder and the phase 2 conversion. The registration functions at
 * the end are called from TQPlugInEntry.cpp, which sets their order.
 */
#include "plugin/TQResponders.h"

#include "CmdUtils.h"
#include "IDataBase.h"
#include "InterfacePtr.h"
#include "VXImplementationIDs.h"
#include "composer/TQComposer.h"
#include "plugin/TQFactory.h"
#include "plugin/TQRegistrations.h"
#include "plugin/TQTableNotify.h"

void TQNewStoryRespService::GetName(VXString* name) {
    if (name) *name = VXString("TQNewStoryRespService");
}

int32_t AddTQTableStrandCmd(ITextModel* textModel) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kAddStrandCmdBoss));
    // The answer is also 1, with nothing processed, when the command lacks one of its two data
    // interfaces.
    if (!command) return 1;
    {
        // The inner block ends both interface pointers before the command is processed.
        InterfacePtr<ICommandItemList> items(command.get(), IID_ICOMMANDITEMLIST);
        InterfacePtr<IClassIDData> classData(command.get(), IID_ICLASSIDDATA);
        if (!items || !classData) return 1;
        items->SetItem(textModel);
        classData->Set(kTQTableStrandClass);
    }
    return CmdUtils::ProcessCommand(command.get());
}

void TQNewStoryResponder::Respond(ISignalManager* signalManager) {
    InterfacePtr<INewStorySignal> signal(signalManager, IID_INEWSTORYSIGNAL);
    if (!signal) return;
    const UIDRef story = signal->GetStory();
    if (!story.GetDataBase()) return;
    InterfacePtr<ITextModel> textModel(story.GetDataBase()->Instantiate(story.GetUID(), IID_ITEXTMODEL));
    if (textModel) AddTQTableStrandCmd(textModel.get());
}

void TQCloseDocResponder::Respond(ISignalManager* signalManager) {
    InterfacePtr<IDocumentSignal> signal(signalManager, IID_IDOCUMENTSIGNAL);
    // Position and length are 0 because the tables of a closed document are found by its database
    // alone.
    if (signal) TQTableEdit::Notify(signal->GetDocument(), TQTableEdit::kDocumentClosed, 0, 0);
}

void TQStartupShutdown::Shutdown() { TQ_Composer::DeleteCachedComposer(); }

FactoryRecord TQNewStoryRespService_Registration() {
    return TQFactory<TQNewStoryRespService>::Record(kTQNewStoryRespServiceImpl);
}
FactoryRecord TQNewStoryResponder_Registration() {
    return TQFactory<TQNewStoryResponder>::Record(kTQNewStoryResponderImpl);
}
FactoryRecord TQCloseDocResponder_Registration() {
    return TQFactory<TQCloseDocResponder>::Record(kTQCloseDocResponderImpl);
}
FactoryRecord TQStartupShutdown_Registration() {
    return TQFactory<TQStartupShutdown>::Record(kTQStartupShutdownImpl);
}
