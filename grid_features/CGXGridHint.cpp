/*
 * Supplies the run-time class information that identifies hint objects by type.
 */
#include "grid_features/CGXGridHint.h"

IMPLEMENT_DYNAMIC(CGXGridHint, CObject)
