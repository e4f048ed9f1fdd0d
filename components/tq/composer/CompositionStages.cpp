/*
 * Keeps the process's installed stages behind one atomic pointer, null until Install stores one.
 */
#include "composer/CompositionStages.h"

#include <atomic>

namespace {
std::atomic<CompositionStages*> gStages{nullptr};
}

CompositionStages* CompositionStages::Installed() { return gStages.load(); }
void CompositionStages::Install(CompositionStages* stages) { gStages.store(stages); }
