#include "PlatformFile.h"

// What both systems share; each system's own calls are in PlatformFilePosix.cpp
// and PlatformFileWindows.cpp.
namespace store::platform {

NewFile::~NewFile()
{
    close();
}

bool NewFile::write(const char* data, qint64 size)
{
    const Result<> written = writeAll(m_handle, data, size);
    if (!written)
        m_error = written.message();
    return written.ok();
}

bool NewFile::fail(int code)
{
    m_error = errorText(code);
    return false;
}

} // namespace store::platform
