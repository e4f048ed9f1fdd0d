#pragma once
// Every text-engine interface: the only way the composition engine sees the host.

#include "TEComposeScanner.h"
#include "TEDrawingStyle.h"
#include "TEFont.h"
#include "TEForward.h"
#include "TEInterfaceRecords.h"
#include "TEJapaneseFacets.h"
#include "TELanguage.h"
#include "TEOutlineInfo.h"
#include "TEParagraphFacets.h"
#include "TERecomposeHelper.h"
#include "TETextOptions.h"
#include "TEWaxBuilder.h"
#include "TEWaxLine.h"
