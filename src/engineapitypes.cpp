// The declarations of engineapitypes.h have no code of their own: moc reads them for the type
// registration of "EngineAPI".
#include "engineapitypes.h"
