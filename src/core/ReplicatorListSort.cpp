/*
 * Sorts in place, swapping position i with any later entry whose lower-cased name is smaller.
 */
#include "core/ReplicatorListSort.h"

#include <utility>

void SortReplicatorList(std::vector<TCorvanti2014CommunicationEventReplicatorInfoRecord>& aList)
{
  // Written as i + 1 because size() - 1 would wrap round on an empty list.
  for (std::size_t i = 0; i + 1 < aList.size(); ++i)
    for (std::size_t j = i + 1; j < aList.size(); ++j)
      if (QString::compare(aList[i].ApplicationName.toLower(), aList[j].ApplicationName.toLower(),
                           Qt::CaseSensitive) > 0)
        std::swap(aList[i], aList[j]);
}
