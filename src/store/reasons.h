// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Why a file operation failed, in Russian, for the game's boxes and for
// furba-passwd: one table from errno, one from the kind of thing that stands
// where a file should be. No system text (strerror is English here) ever
// reaches the player. Every text is Windows-1251.
#include <string>

namespace furba {

// What stands at path (its name matched without regard to letter case,
// symbolic links followed) when it is no regular file: «это папка, а не
// файл», «это именованный канал (FIFO), а не файл», «это устройство, а не
// файл», «это сокет, а не файл». Empty for a regular file and for nothing.
std::string KindReason(const std::string& path);

// The reason for errno of a write, a rename, a removal or a folder made
// («нет прав на запись», «на диске нет места»…); an errno the table lacks
// is told by its number («системная ошибка 1234»).
std::string ReasonText(int error);
// The same for a read: what failed is reading («нет прав на чтение»), a
// missing file is «файл не найден», and one too big for memory is «не
// хватает памяти».
std::string ReadReasonText(int error);

// The reason of an operation on path that failed with errno: what stands
// there when that is why (a folder, a FIFO, a device in the file's place),
// else the errno's own.
std::string ReasonAt(const std::string& path, int error);
std::string ReadReasonAt(const std::string& path, int error);

}  // namespace furba
