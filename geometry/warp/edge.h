#include "geometry/sample/edge.h"  // the edge rules of the geometry families
