#pragma once
// Every fixed text of the window, and the addresses it starts with, in one place.
#include <cstddef>
#include <string>
#include <string_view>

namespace vx {

inline constexpr std::string_view APP_NAME = "Vendralix - USB Login";
// A reserved name that never resolves: a master token is never sent to a host nobody chose.
inline constexpr std::string_view DEFAULT_SERVER_URL = "https://vendralix.example";
inline constexpr std::string_view DEFAULT_RETURN_URL = "/Dashboard";

// The header card.
inline constexpr std::string_view HEADER_TITLE = "Vendralix";
inline constexpr std::string_view HEADER_SUBTITLE = "Клиент безопасного входа по USB-ключу";

// The connection card.
inline constexpr std::string_view CONNECTION_HEADING = "Подключение";
inline constexpr std::string_view SERVER_URL_LABEL = "Адрес сервера";
inline constexpr std::string_view RETURN_URL_LABEL = "URL возврата";
inline constexpr std::string_view CONNECTION_HINT = "При необходимости укажите адрес вашего экземпляра Vendralix.";

// The devices card; an entry is its key's label, device name and serial with this between them.
inline constexpr std::string_view DEVICES_HEADING = "USB-устройства";
inline constexpr std::string_view REFRESH_BUTTON = "Обновить";
inline constexpr std::string_view EMPTY_LIST_LABEL =
    "USB-ключ не найден. Подключите выданную флешку и нажмите «Обновить».";
inline constexpr std::string_view ENTRY_SEPARATOR = "  |  ";

// The login card.
inline constexpr std::string_view SIGN_IN_BUTTON = "Войти с USB-ключом";

// The status line after a discovery: at start, and after Refresh.
inline constexpr std::string_view STARTUP_NO_KEY_STATUS = "Подключите подготовленный USB-ключ и нажмите «Обновить».";
inline constexpr std::string_view REFRESH_NO_KEY_STATUS = "USB-ключ не обнаружен.";
// "Обнаружено USB-устройств: N."
inline std::string found_devices_status(std::size_t count) {
    return "Обнаружено USB-устройств: " + std::to_string(count) + ".";
}

// The status line of a sign-in; the ones that end in ": " are followed by the failure's description.
inline constexpr std::string_view NO_DEVICE_SELECTED = "Сначала выберите USB-устройство.";
inline constexpr std::string_view DEVICE_UNAVAILABLE = "Выбранное USB-устройство недоступно.";
inline constexpr std::string_view LOGIN_IN_PROGRESS = "Выполняется запрос на вход...";
inline constexpr std::string_view SERVER_UNREACHABLE = "Не удалось связаться с сервером: ";
inline constexpr std::string_view LOGIN_REJECTED = "Сервер отклонил запрос на вход: HTTP ";  // then "code reason."
inline constexpr std::string_view ANSWER_UNREADABLE = "Не удалось обработать ответ сервера: ";
inline constexpr std::string_view NO_LOGIN_URL = "Сервер не вернул ссылку для завершения входа.";
inline constexpr std::string_view BROWSER_FAILED = "Ссылка для входа получена, но браузер не удалось открыть: ";
inline constexpr std::string_view BROWSER_OPENED = "Браузер открыт. Завершаем вход в систему.";

// Standard error, when the window cannot go on: this, then the shell's description.
inline constexpr std::string_view ERROR_LINE_PREFIX = "Error: ";

}  // namespace vx
