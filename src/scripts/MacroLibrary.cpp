/*
 * Loads a shared object, looks up its four entry points once, and unloads it with the owning
 * object. The entries are raw pointers into the library, so none may be called after the object is
 * destroyed.
 */
#include "scripts/MacroLibrary.h"

#include <QFile>

#include <dlfcn.h>

#include <vector>

namespace {

template <typename T> T Entry(void* aHandle, const char* aName)
{
  // A name the library does not export gives a null pointer, so callers test an entry before using
  // it.
  return reinterpret_cast<T>(dlsym(aHandle, aName));
}

QString BufferText(std::vector<char16_t>& aBuffer)
{
  aBuffer.back() = 0; // a macro that fills the whole buffer still ends inside it
  return QString::fromUtf16(aBuffer.data());
}

} // namespace

std::unique_ptr<TMacroLibrary> TMacroLibrary::Load(const QString& aPath, QString& aError)
{
  // RTLD_NOW makes unresolved symbols fail here, not in the middle of a run; RTLD_LOCAL keeps the
  // macro's symbols from libraries loaded later.
  void* handle = dlopen(QFile::encodeName(aPath).constData(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* error = dlerror();
    aError = error != nullptr ? QString::fromLocal8Bit(error) : QStringLiteral("unknown loader error");
    return nullptr;
  }
  return std::unique_ptr<TMacroLibrary>(new TMacroLibrary(handle));
}

TMacroLibrary::TMacroLibrary(void* aHandle) : mHandle(aHandle)
{
  mExecutePopup = Entry<TExecutePopup>(mHandle, "ExecutePopup");
  mRegisterLogCallback = Entry<TRegisterLogCallback>(mHandle, "RegisterLogCallback");
  mGetLogString = Entry<TGetLogString>(mHandle, "GetLogString");
  mGetErrorString = Entry<TGetErrorString>(mHandle, "GetErrorString");
}

TMacroLibrary::~TMacroLibrary()
{
  dlclose(mHandle);
}

QString TMacroLibrary::ReadLogString(TGetLogString aEntry)
{
  if (aEntry == nullptr)
    return {};
  // 10240 bytes make 5120 UTF-16 units. All start as zero, so an entry that writes nothing yields
  // an empty text.
  std::vector<char16_t> buffer(BufferBytes / sizeof(char16_t), 0);
  aEntry(buffer.data(), BufferBytes);
  return BufferText(buffer);
}

QString TMacroLibrary::ReadErrorString(TGetErrorString aEntry, unsigned short aLanguageId)
{
  if (aEntry == nullptr)
    return {};
  std::vector<char16_t> buffer(BufferBytes / sizeof(char16_t), 0);
  aEntry(buffer.data(), BufferBytes, aLanguageId);
  return BufferText(buffer);
}
