#pragma once

#include <QString>

// Percent-encodes every UTF-16 code unit that is not an unreserved character ("A"-"Z", "a"-"z",
// "0"-"9", "-", ".", "_", "~") as "%" and its value in upper-case hexadecimal, at least two
// digits. There is no UTF-8 step: a space is %20, an e with acute accent %E9, the euro sign
// %20AC. Web pages of scripts and some connectors' addresses are built this way.
QString UrlEncodeText(const QString& aText);
