// CallLog.csd: an example macro library for CSD scripts. Every call adds one entry to a text
// file that a spreadsheet can open: the call fields, the recognition fields and the parameters,
// each as the comma text the tool hands over, as three quoted columns. Its parameters:
//   LogFile      the file ("~/" is the home folder); required
//   Separator    between the columns (default ";")
//   WriteHeader  a header line at the top of a new file (default true)
//   MaxEntries   keep only this many entries, the oldest go first (0 or missing: all)
//   Encoding     "UTF-8" (default), "UTF-16" (little endian with byte order mark) or "ISO-8859-1"
// It reports "Call written to FILE" through the log callback and, when it fails, an error text
// in English or Dutch.
//
// Standard C++ only, no library of the tool: a macro is loaded into the tool's process and
// should bring nothing along.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using TText = std::u16string;

void (*gLogCallback)() = nullptr;
// Set by WriteEntry on success and emptied by GetLogString.
TText gPendingLog;
TText gErrorEnglish;
TText gErrorDutch;

constexpr unsigned short DutchLanguageId = 19;

TText FromAscii(const char* aText)
{
  TText text;
  // Going through unsigned char keeps a byte above 0x7F from being sign-extended: 0xE9 becomes
  // U+00E9, not U+FFE9.
  for (; *aText != 0; ++aText)
    text += static_cast<char16_t>(static_cast<unsigned char>(*aText));
  return text;
}

std::string ToUtf8(const TText& aText)
{
  std::string bytes;
  for (size_t index = 0; index < aText.size(); ++index) {
    unsigned long code = aText[index];
    if (code >= 0xD800 && code < 0xDC00 && index + 1 < aText.size() && aText[index + 1] >= 0xDC00 &&
        aText[index + 1] < 0xE000) {
      // Joins a surrogate pair into one code point: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
      // 0x1F600. The extra ++index skips the second half.
      code = 0x10000 + ((code - 0xD800) << 10) + (aText[index + 1] - 0xDC00);
      ++index;
    }
    if (code < 0x80) {
      bytes += static_cast<char>(code);
    } else if (code < 0x800) {
      bytes += static_cast<char>(0xC0 | (code >> 6));
      bytes += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      bytes += static_cast<char>(0xE0 | (code >> 12));
      bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      bytes += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      bytes += static_cast<char>(0xF0 | (code >> 18));
      bytes += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      bytes += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return bytes;
}

// Bytes that are no valid UTF-8 come through as U+FFFD.
TText FromUtf8(const std::string& aBytes)
{
  TText text;
  for (size_t index = 0; index < aBytes.size();) {
    const unsigned char lead = static_cast<unsigned char>(aBytes[index]);
    // The high bits of the first byte give the length of the sequence; 0 marks a byte that cannot
    // start one, such as a trail byte.
    int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    unsigned long code = length == 1   ? lead
                         : length == 2 ? (lead & 0x1F)
                         : length == 3 ? (lead & 0x0F)
                                       : (lead & 0x07);
    bool valid = length > 0 && index + length <= aBytes.size();
    for (int next = 1; valid && next < length; ++next) {
      const unsigned char trail = static_cast<unsigned char>(aBytes[index + next]);
      valid = (trail >> 6) == 2;
      code = (code << 6) | (trail & 0x3F);
    }
    if (!valid) {
      text += char16_t(0xFFFD);
      // Only one byte is skipped, so decoding picks up again at the next good character: E2 82 41
      // gives U+FFFD, U+FFFD and "A".
      ++index;
      continue;
    }
    if (code >= 0x10000) {
      code -= 0x10000;
      text += static_cast<char16_t>(0xD800 + (code >> 10));
      text += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
      text += static_cast<char16_t>(code);
    }
    index += length;
  }
  return text;
}

enum class TEncoding { Utf8, Utf16, Latin1 };

std::string Encode(const TText& aText, TEncoding aEncoding)
{
  std::string bytes;
  switch (aEncoding) {
  case TEncoding::Utf8: return ToUtf8(aText);
  case TEncoding::Utf16:
    for (const char16_t unit : aText) {
      // Low byte first. No byte order mark is added here; WriteEntry puts it in the text
      // beforehand.
      bytes += static_cast<char>(unit & 0xFF);
      bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
  case TEncoding::Latin1:
    // A unit above 0xFF has no place in this encoding and becomes "?". Since the whole file is
    // rewritten at each call, that loss is permanent.
    for (const char16_t unit : aText)
      bytes += unit < 0x100 ? static_cast<char>(unit) : '?';
    return bytes;
  }
  return bytes;
}

TText Decode(const std::string& aBytes, TEncoding aEncoding)
{
  TText text;
  switch (aEncoding) {
  case TEncoding::Utf8: return FromUtf8(aBytes);
  case TEncoding::Utf16:
    // An odd byte at the end is dropped. A byte order mark stays in the text as U+FEFF, for
    // WriteEntry to remove.
    for (size_t index = 0; index + 1 < aBytes.size(); index += 2)
      text += static_cast<char16_t>(static_cast<unsigned char>(aBytes[index]) |
                                    (static_cast<unsigned char>(aBytes[index + 1]) << 8));
    return text;
  case TEncoding::Latin1:
    for (const char byte : aBytes)
      text += static_cast<char16_t>(static_cast<unsigned char>(byte));
    return text;
  }
  return text;
}

// The items of a comma text: separated by ",", an item in quotation marks may hold commas and
// doubled quotation marks.
std::vector<TText> CommaTextItems(const TText& aText)
{
  std::vector<TText> items;
  size_t index = 0;
  while (index < aText.size()) {
    TText item;
    if (aText[index] == u'"') {
      for (++index; index < aText.size(); ++index) {
        if (aText[index] == u'"') {
          if (index + 1 < aText.size() && aText[index + 1] == u'"') {
            item += u'"';
            ++index;
          } else {
            ++index;
            break;
          }
        } else {
          item += aText[index];
        }
      }
      // Text between the closing quotation mark and the next comma still belongs to the item:
      // "a,b"c,d gives a,bc and d.
      while (index < aText.size() && aText[index] != u',')
        item += aText[index++];
    } else {
      while (index < aText.size() && aText[index] != u',')
        item += aText[index++];
    }
    items.push_back(item);
    // A comma at the very end adds no empty item, whereas one at the start does: ",a" gives an
    // empty item and "a".
    ++index; // the comma
  }
  return items;
}

bool Parameter(const TText& aCommaText, const TText& aName, TText& aValue)
{
  // The first item with this exact name wins, case included. The value starts after the first "=",
  // so it may hold more of them. When nothing matches aValue is left alone, which lets callers
  // fill in a default beforehand.
  for (const TText& item : CommaTextItems(aCommaText)) {
    const size_t equals = item.find(u'=');
    if (equals != TText::npos && item.compare(0, equals, aName) == 0) {
      aValue = item.substr(equals + 1);
      return true;
    }
  }
  return false;
}

bool SameIgnoringCase(const TText& aLeft, const char* aRight)
{
  const TText right = FromAscii(aRight);
  if (aLeft.size() != right.size())
    return false;
  for (size_t index = 0; index < right.size(); ++index) {
    char16_t left = aLeft[index];
    char16_t other = right[index];
    // Folds only a to z, which is enough for the ASCII words it is compared with.
    if (left >= u'a' && left <= u'z')
      left = static_cast<char16_t>(left - 32);
    if (other >= u'a' && other <= u'z')
      other = static_cast<char16_t>(other - 32);
    if (left != other)
      return false;
  }
  return true;
}

// A column: quoted, inner quotation marks doubled, line breaks made spaces so an entry stays
// on one line.
TText Column(const TText& aText)
{
  TText column = u"\"";
  for (const char16_t unit : aText) {
    if (unit == u'"')
      column += u"\"\"";
    else if (unit == u'\r' || unit == u'\n')
      column += u' ';
    else
      column += unit;
  }
  return column + u"\"";
}

std::vector<TText> Lines(const TText& aText)
{
  std::vector<TText> lines;
  size_t start = 0;
  // A line break at the end of the text gives no extra empty line, so reading and rewriting the
  // file does not make it grow. Empty lines in between are kept and count as entries.
  while (start < aText.size()) {
    size_t end = aText.find(u'\n', start);
    if (end == TText::npos)
      end = aText.size();
    TText line = aText.substr(start, end - start);
    if (!line.empty() && line.back() == u'\r')
      line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

void Fail(const TText& aEnglish, const TText& aDutch)
{
  // Both languages are stored because the wanted one is known only when GetErrorString is called.
  gErrorEnglish = aEnglish;
  gErrorDutch = aDutch;
}

void CopyToBuffer(const TText& aText, char16_t* aBuffer, int aBufferBytes)
{
  if (aBuffer == nullptr || aBufferBytes < static_cast<int>(sizeof(char16_t)))
    return;
  // The size is in bytes and one unit is kept for the terminating zero: 10 bytes hold 4
  // characters. Longer text is cut off.
  const size_t capacity = static_cast<size_t>(aBufferBytes) / sizeof(char16_t) - 1;
  const size_t length = aText.size() < capacity ? aText.size() : capacity;
  aText.copy(aBuffer, length);
  aBuffer[length] = 0;
}

bool WriteEntry(const TText& aCallFields, const TText& aRecognitionFields, const TText& aParameters)
{
  // Adds the entry by reading the whole file, changing its lines in memory and writing everything
  // back, since dropping old entries and keeping the header cannot be done by appending.
  TText logFile;
  if (!Parameter(aParameters, u"LogFile", logFile) || logFile.empty()) {
    Fail(u"The call log has no log file (parameter LogFile)",
         u"Het gesprekkenlog heeft geen logbestand (parameter LogFile)");
    return false;
  }
  if (logFile.size() >= 2 && logFile[0] == u'~' && logFile[1] == u'/') {
    const char* home = std::getenv("HOME");
    logFile = FromUtf8(home != nullptr ? home : "") + logFile.substr(1);
  }
  TText separator = u";";
  Parameter(aParameters, u"Separator", separator);
  TText value;
  // A missing parameter means yes, but one that is present counts only as "true" in any case, "-1"
  // or "1"; any other text turns the header off.
  const bool writeHeader = !Parameter(aParameters, u"WriteHeader", value) ||
                           SameIgnoringCase(value, "true") || value == u"-1" || value == u"1";
  long maxEntries = 0;
  // Text that is not a number gives 0, and the test further on treats 0 and negative numbers as no
  // limit.
  if (Parameter(aParameters, u"MaxEntries", value))
    maxEntries = std::strtol(ToUtf8(value).c_str(), nullptr, 10);
  TEncoding encoding = TEncoding::Utf8;
  if (Parameter(aParameters, u"Encoding", value)) {
    if (SameIgnoringCase(value, "UTF-16"))
      encoding = TEncoding::Utf16;
    else if (SameIgnoringCase(value, "ISO-8859-1"))
      encoding = TEncoding::Latin1;
  }

  const std::string path = ToUtf8(logFile);
  std::string existing;
  // A file that does not exist yet leaves existing empty, which is how a new log gets its header.
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    char chunk[4096];
    size_t read = 0;
    while ((read = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
      existing.append(chunk, read);
    std::fclose(file);
  }
  TText content = Decode(existing, encoding);
  // With the mark still in front, the first line would never equal the header. For UTF-16 it is
  // put back when writing.
  if (!content.empty() && content.front() == char16_t(0xFEFF))
    content.erase(0, 1);
  std::vector<TText> lines = Lines(content);
  // Built with the current separator, so after a change of Separator the header already in the
  // file is no longer recognized and counts as an entry.
  const TText header =
      u"\"Call fields\"" + separator + u"\"Recognition fields\"" + separator + u"\"Parameters\"";
  const bool hasHeader = !lines.empty() && lines.front() == header;
  if (lines.empty() && writeHeader)
    lines.push_back(header);
  lines.push_back(Column(aCallFields) + separator + Column(aRecognitionFields) + separator +
                  Column(aParameters));
  const size_t firstEntry = (hasHeader || (writeHeader && lines.front() == header)) ? 1 : 0;
  if (maxEntries > 0 && lines.size() - firstEntry > static_cast<size_t>(maxEntries))
    lines.erase(lines.begin() + static_cast<long>(firstEntry), lines.end() - static_cast<long>(maxEntries));

  TText text = encoding == TEncoding::Utf16 ? TText(1, char16_t(0xFEFF)) : TText();
  for (const TText& line : lines)
    text += line + u"\r\n";
  const std::string bytes = Encode(text, encoding);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  bool written = file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Buffered bytes may reach the disk only on closing, so a failing fclose counts as a failed
  // write too.
  if (file != nullptr && std::fclose(file) != 0)
    written = false;
  if (!written) {
    Fail(u"The call log file " + logFile + u" could not be written",
         u"Het gesprekkenlogbestand " + logFile + u" kon niet worden geschreven");
    return false;
  }
  gPendingLog = u"Call written to " + logFile;
  return true;
}

TText Text(const char16_t* aText)
{
  return aText != nullptr ? TText(aText) : TText();
}

} // namespace

#define CALLLOG_EXPORT extern "C" __attribute__((visibility("default")))

// Returns 1 when the entry is written and 0 when it is not. The callback carries no text: it tells
// the host that GetLogString has a message, which is why WriteEntry stores it first. After a 0 the
// reason is in GetErrorString.
CALLLOG_EXPORT unsigned char ExecutePopup(const char16_t* aCallFields, const char16_t* aRecognitionFields,
                                          const char16_t* aCSDParams)
{
  gErrorEnglish.clear();
  gErrorDutch.clear();
  if (!WriteEntry(Text(aCallFields), Text(aRecognitionFields), Text(aCSDParams)))
    return 0;
  if (gLogCallback != nullptr)
    gLogCallback();
  return 1;
}

CALLLOG_EXPORT void RegisterLogCallback(void (*aCallback)())
{
  // Null is allowed and switches the notice off.
  gLogCallback = aCallback;
}

CALLLOG_EXPORT void GetLogString(char16_t* aBuffer, int aBufferBytes)
{
  CopyToBuffer(gPendingLog, aBuffer, aBufferBytes);
  // A message is handed out once; the next call gives empty text until another entry is written.
  gPendingLog.clear();
}

CALLLOG_EXPORT void GetErrorString(char16_t* aBuffer, int aBufferBytes, unsigned short aLanguageId)
{
  // Any other language id gets the English text. Unlike the log message it stays readable until
  // the next ExecutePopup clears it.
  CopyToBuffer(aLanguageId == DutchLanguageId ? gErrorDutch : gErrorEnglish, aBuffer, aBufferBytes);
}
