/*
 * Turns an errno value into a Russian and an English reason, the Russian from a fixed table and
 * the English from strerror, and joins such pairs with a slash.
 */
#include "system_reason.h"

#include <cerrno>
#include <cstring>

namespace con {
namespace {

struct ErrnoReason {
  int error;
  std::string_view russian;
};
// The Russian words for the reasons a student meets; the English ones are the system's own.
constexpr ErrnoReason errno_reasons[] = {
    {EACCES, "нет прав на запись"},
    {EPERM, "операция запрещена"},
    {EROFS, "диск только для чтения"},
    {ENOENT, "нет такой папки"},
    {ENOTDIR, "часть пути не папка"},
    {EISDIR, "это папка"},
    {ENOSPC, "диск заполнен"},
#ifdef EDQUOT
    {EDQUOT, "превышена квота диска"},
#endif
    {EFBIG, "файл слишком велик"},
    {EMFILE, "открыто слишком много файлов"},
    {ENFILE, "открыто слишком много файлов"},
    {ENAMETOOLONG, "слишком длинное имя"},
    {EIO, "ошибка ввода-вывода"},
};

}  // namespace

std::string bilingual(std::string_view russian, std::string_view english) {
  return std::string(russian) + " / " + std::string(english);
}

SystemReason system_reason(int error) {
  // The numbered Russian text is the fallback, and stays when the table has no entry: an unlisted
  // 200 reads "ошибка системы 200". The strerror text is copied into the string at once, so a
  // later strerror call cannot change it.
  SystemReason reason{"ошибка системы " + std::to_string(error), std::strerror(error)};
  for (const ErrnoReason& r : errno_reasons)
    if (r.error == error) reason.russian = r.russian;
  return reason;
}

}  // namespace con
