#pragma once

#include "DatasourceReader.h"

#include <QList>
#include <QStringList>

// Reads every row of an open reader twice, as a synchronization does after a preview: both passes
// must give the same rows, the first one being the header. Past aMaximumRows a pass stops (the
// reader is asked for no more), which must be as clean as reading to the end.
void FuzzReadTwice(TDatasourceReader& aReader, qint64 aMaximumRows);
