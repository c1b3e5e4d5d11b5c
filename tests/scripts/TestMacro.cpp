// Macro libraries that misbehave on purpose, built in variants:
//   TEST_MACRO_SILENT    ExecutePopup fails and there is no GetErrorString
//   (none)               no ExecutePopup at all, only the log entries
#define TEST_MACRO_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
void (*gCallback)() = nullptr;
}

#ifdef TEST_MACRO_SILENT
TEST_MACRO_EXPORT unsigned char ExecutePopup(const char16_t*, const char16_t*, const char16_t*)
{
  return 0;
}
#endif

TEST_MACRO_EXPORT void RegisterLogCallback(void (*aCallback)())
{
  gCallback = aCallback;
}

TEST_MACRO_EXPORT void GetLogString(char16_t* aBuffer, int aBufferBytes)
{
  if (aBuffer != nullptr && aBufferBytes >= 2)
    aBuffer[0] = 0;
}
