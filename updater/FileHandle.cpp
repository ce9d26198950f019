/*
 * Closes and hands over one descriptor; -1 marks a handle that holds none, so closing twice is
 * harmless.
 */
#include "FileHandle.h"

#include <unistd.h>

FileHandle::~FileHandle()
{
    close();
}

FileHandle &FileHandle::operator=(FileHandle &&other) noexcept
{
    if (this != &other) {
        close();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

void FileHandle::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}
