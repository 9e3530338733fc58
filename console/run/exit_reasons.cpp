/*
 * Maps a run's exit status to one bilingual line. The program's own table is searched before the
 * common one, and a status in neither is worded as a signal when its number lies in the signal
 * range, else left empty.
 */
#include "exit_reasons.h"

namespace con {
namespace {

constexpr ExitReason common[] = {
    {0, "программа завершена", "the program ended normally"},
    {2, "командная строка не принята: посмотрите --help",
     "the command line was refused: see --help"},
    {5,
     "недопустимая операция (например, корень из отрицательного числа): проверьте исходные данные",
     "invalid operation (such as the square root of a negative number): check the input data"},
    {6, "переполнение: число слишком велико, проверьте исходные данные",
     "overflow: a number is too large, check the input data"},
    {7, "не хватает памяти: закройте другие программы и запустите снова",
     "out of memory: close other programs and start again"},
    {11, "деление на ноль: одно из значений равно нулю (текст вместо числа читается как 0)",
     "division by zero: one of the values is 0 (text that is no number counts as 0)"},
    {53, "файл не найден", "file not found"},
    {54, "файл не того вида, что ожидает программа",
     "the file is not of the kind the program expects"},
    {74, "не все файлы вывода удалось записать", "not all of the output could be written"},
    {124, "ввод закончился раньше программы", "the input ran out before the program ended"},
    {255, "прервано: Ctrl+C (Ctrl+Break) или закрытое окно",
     "interrupted: Ctrl+C (Ctrl+Break), or the window was closed"},
};

}  // namespace

// The span views a constant array that lasts for the whole run, so callers may keep it.
std::span<const ExitReason> common_exit_reasons() { return common; }

std::string exit_explanation(int status, std::span<const ExitReason> own) {
  // The first match wins, so an entry in `own` for status 2 replaces the common wording.
  for (auto table : {own, common_exit_reasons()})
    for (const ExitReason& r : table)
      if (r.status == status) return bilingual(r.russian, r.english);
  // 143 gives "ended by signal 15"; 128 would mean signal 0 and is left out, and 255 is the
  // interrupt status of the common table.
  if (status > 128 && status < 255) {
    const std::string n = std::to_string(status - 128);
    return bilingual("остановлено сигналом " + n, "ended by signal " + n);
  }
  return {};
}

}  // namespace con
