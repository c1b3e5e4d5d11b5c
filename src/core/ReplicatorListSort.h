#pragma once

#include "communication/CommunicationRecords.h"

#include <vector>

// Orders recognitions by their lower-cased name (UTF-16 code units) with the exchange procedure
// the program has always used, so that names differing only in case keep a stable, known order.
void SortReplicatorList(std::vector<TCorvanti2014CommunicationEventReplicatorInfoRecord>& aList);
