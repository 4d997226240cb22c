/*
 * Turns an errno value into Russian text through a single switch, with no state of its own. The
 * caller passes the number in, as errno itself is not read here. The result depends on neither the
 * locale nor a shared message buffer, as strerror's may.
 */
#include "store/system_error_text.h"

#include <cerrno>

std::string SystemErrorText(int number)
{
    // Labels must differ in value, so an alias cannot get a case of its own: on Linux EWOULDBLOCK
    // equals EAGAIN and would not compile beside it. The number must be an errno value; a code of
    // another error category would get an unrelated text.
    switch (number) {
    case EPERM: return "Операция не разрешена";
    case ENOENT: return "Нет такого файла или каталога";
    case EINTR: return "Вызов прерван";
    case EIO: return "Ошибка ввода-вывода на устройстве";
    case ENXIO: return "Нет такого устройства или адреса";
    case EBADF: return "Неверный дескриптор файла";
    case EAGAIN: return "Ресурс временно недоступен";
    case ENOMEM: return "Не хватает памяти";
    case EACCES: return "Доступ запрещён";
    case EBUSY: return "Устройство или ресурс занято";
    case EEXIST: return "Файл уже существует";
    case EXDEV: return "Ссылка между разными файловыми системами";
    case ENODEV: return "Нет такого устройства";
    case ENOTDIR: return "Это не каталог";
    case EISDIR: return "Это каталог";
    case EINVAL: return "Недопустимый аргумент";
    case ENFILE: return "Слишком много открытых файлов в системе";
    case EMFILE: return "Слишком много открытых файлов";
    case ETXTBSY: return "Файл занят";
    case EFBIG: return "Файл слишком велик";
    case ENOSPC: return "На устройстве не осталось места";
    case ESPIPE: return "Недопустимое позиционирование";
    case EROFS: return "Файловая система доступна только для чтения";
    case EMLINK: return "Слишком много ссылок";
    case EPIPE: return "Канал разорван";
    case ENAMETOOLONG: return "Слишком длинное имя файла";
    case ENOLCK: return "Нет свободных блокировок";
    case ENOSYS: return "Функция не реализована";
    case ENOTEMPTY: return "Каталог не пуст";
    case ELOOP: return "Слишком много уровней символических ссылок";
    case EOVERFLOW: return "Значение слишком велико для типа данных";
    case ENOTSUP: return "Операция не поддерживается";
    case ETIMEDOUT: return "Время ожидания истекло";
    case ESTALE: return "Устаревший дескриптор файла";
    case EDQUOT: return "Превышена дисковая квота";
    // Zero and negative numbers end here as well: 0 gives "Системная ошибка 0".
    default: return "Системная ошибка " + std::to_string(number);
    }
}
