// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/reasons.h"

#include <sys/stat.h>

#include <cerrno>

#include "store/files.h"
#include "words/cp1251.h"

namespace furba {
namespace {

// Errors that say only "no regular file here": what stands there says more.
bool AboutTheKind(int error) { return error == ENOENT || error == EISDIR || error == ENXIO; }

}  // namespace

std::string KindReason(const std::string& path) {
  struct stat st {};
  // An empty answer tells ReasonAt and ReadReasonAt to fall back on the errno text. That covers a
  // regular file, nothing at the path, a link whose target is missing, and a stat that fails for
  // another cause such as a closed folder.
  if (path.empty() || ::stat(ResolveCase(path).c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
  if (S_ISDIR(st.st_mode)) return W("это папка, а не файл");
  if (S_ISFIFO(st.st_mode)) return W("это именованный канал (FIFO), а не файл");
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return W("это устройство, а не файл");
  if (S_ISSOCK(st.st_mode)) return W("это сокет, а не файл");
  return W("это не обычный файл");
}

// The wording suits writing, where a missing file is normally created: ENOENT therefore blames the
// folder, and EACCES speaks of writing. ReadReasonText replaces just these meanings and passes the
// rest here, so a new errno needs adding only to this table.
std::string ReasonText(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return W("нет прав на запись");
    case EROFS:
      return W("диск только для чтения");
    case ENOSPC:
    case EDQUOT:
      return W("на диске нет места");
    case ENOENT:
      return W("папка не найдена");
    case ENOTDIR:
      return W("часть пути - не папка");
    case EISDIR:
      return W("это папка, а не файл");
    case ENXIO:
      return W("это не обычный файл");
    case EEXIST:
      return W("файл с таким именем уже есть");
    case ENOTEMPTY:
      return W("папка не пуста");
    case ELOOP:
      return W("слишком много символических ссылок");
    case ENAMETOOLONG:
      return W("слишком длинное имя");
    case EIO:
      return W("ошибка ввода-вывода");
    case ENOMEM:
      return W("не хватает памяти");
    case EMFILE:
    case ENFILE:
      return W("открыто слишком много файлов");
    case EFBIG:
    case EOVERFLOW:
      return W("файл слишком большой");
    case EBUSY:
    case ETXTBSY:
      return W("файл занят");
    // EWOULDBLOCK has the same value on Linux, so it lands here too, and a case of its own would
    // not compile.
    case EAGAIN:
      return W("файл временно недоступен");
    case EXDEV:
      return W("файл на другом диске");
    case EMLINK:
      return W("слишком много ссылок на файл");
    case ESTALE:
    case ETIMEDOUT:
    case ENODEV:
      return W("диск недоступен");
    case EINTR:
      return W("операцию прервали");
    case ENOTSUP:
    case ENOSYS:
    case EINVAL:
      return W("файловая система этого не умеет");
    default:
      // The number is kept in the text so that an unlisted error can still be told apart.
      return W("системная ошибка ") + std::to_string(error);
  }
}

std::string ReadReasonText(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return W("нет прав на чтение");
    case ENOENT:
      return W("файл не найден");
    default:
      return ReasonText(error);
  }
}

std::string ReasonAt(const std::string& path, int error) {
  // The path is looked at after the failure, so what stands there may have changed since. ENXIO
  // from opening a FIFO that has no reader becomes the FIFO text, while EACCES on a folder skips
  // the look and stays a matter of rights.
  if (AboutTheKind(error)) {
    if (std::string kind = KindReason(path); !kind.empty()) return kind;
  }
  return ReasonText(error);
}

std::string ReadReasonAt(const std::string& path, int error) {
  // The fallback is what differs from ReasonAt: with ENOENT and nothing at the path, this one says
  // the file was not found, the other that the folder was not.
  if (AboutTheKind(error)) {
    if (std::string kind = KindReason(path); !kind.empty()) return kind;
  }
  return ReadReasonText(error);
}

}  // namespace furba
