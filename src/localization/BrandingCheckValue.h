#pragma once

#include <QString>
#include <QStringView>

// MD5 over this build's branding pass phrase followed by aCanonicalText as ASCII (every code unit
// outside ASCII counts as "?"), as 32 upper-case hexadecimal digits. The pass phrase never leaves
// the file that implements this.
QString BrandingCheckValue(QStringView aCanonicalText);
