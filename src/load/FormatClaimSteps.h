// The steps of single readers' claims that depart from the common claim (load/ProbeChain.h),
// one ClaimSteps per reader, referenced by that reader's row of the chain.
#pragma once

#include "load/ProbeChain.h"

// IAEA SPE files: the library-file mark, the cut of peak labels (500) and channels (32,768) with
// their messages, the few-bin display, and the record caption taken before the install.
extern const ClaimSteps kIaeaSpeClaimSteps;

// N42 2006 files: the profile answer, the vendor
// dialects and the few-bin display deciding the system and ICD types; the caption of a
// SAM/EAGLE/PLUS file and the instrument ID of an RPM8 file.  Its row reads the long request,
// READER_INFO, no cap, record 1 untested, g_FileAnalysisText only, extras "U P A" with
// ExtrasVariant::N42v2006.
extern const ClaimSteps kN42v2006ClaimSteps;
