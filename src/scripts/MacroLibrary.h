#pragma once

#include <QString>

#include <memory>

// A macro library loaded for one run: a shared object exporting, with the C calling convention,
//   unsigned char ExecutePopup(const char16_t* aCallFields, const char16_t* aRecognitionFields,
//                              const char16_t* aCSDParams);     non-zero = success
//   void RegisterLogCallback(void (*aCallback)(void));
//   void GetLogString(char16_t* aBuffer, int aBufferBytes);
//   void GetErrorString(char16_t* aBuffer, int aBufferBytes, unsigned short aLanguageId);
// Texts are zero-terminated UTF-16; buffers are 10240 bytes. Unloaded when the object goes.
class TMacroLibrary
{
public:
  using TExecutePopup = unsigned char (*)(const char16_t*, const char16_t*, const char16_t*);
  using TLogCallback = void (*)();
  using TRegisterLogCallback = void (*)(TLogCallback);
  using TGetLogString = void (*)(char16_t*, int);
  using TGetErrorString = void (*)(char16_t*, int, unsigned short);

  static constexpr int BufferBytes = 10240;

  // Nullptr with aError when the file cannot be loaded.
  static std::unique_ptr<TMacroLibrary> Load(const QString& aPath, QString& aError);
  ~TMacroLibrary();
  TMacroLibrary(const TMacroLibrary&) = delete;
  TMacroLibrary& operator=(const TMacroLibrary&) = delete;

  TExecutePopup ExecutePopup() const { return mExecutePopup; }
  TRegisterLogCallback RegisterLogCallback() const { return mRegisterLogCallback; }
  TGetLogString GetLogString() const { return mGetLogString; }
  TGetErrorString GetErrorString() const { return mGetErrorString; }

  // Calls a buffer entry with a fresh buffer and reads the text up to its terminator.
  static QString ReadLogString(TGetLogString aEntry);
  static QString ReadErrorString(TGetErrorString aEntry, unsigned short aLanguageId);

private:
  explicit TMacroLibrary(void* aHandle);

  void* mHandle = nullptr;
  TExecutePopup mExecutePopup = nullptr;
  TRegisterLogCallback mRegisterLogCallback = nullptr;
  TGetLogString mGetLogString = nullptr;
  TGetErrorString mGetErrorString = nullptr;
};
