// The declarations of commonuitypes.h have no code of their own: moc reads them for the type
// registration of "CommonUI".
#include "commonuitypes.h"
