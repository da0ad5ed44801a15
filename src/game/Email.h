#pragma once

#include "engine/net/HttpClient.h"
#include "engine/reflect/CallList.h"
#include "engine/reflect/Ref.h"
#include "engine/world/Behaviour.h"
#include "engine/world/Routine.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{
class Button;
class GameObject;
class RectTransform;
class Text;
} // namespace Engine

namespace Oskelle
{

class EmailItem;

/// The mail box of a menu screen: short messages from the publisher's mail service, five to a page, with their
/// dates, like counts and read marks; each can be liked once. It exists only in Simplified Chinese and hides
/// itself in other languages. The last good answer of the service is kept under "kEmailData", read marks under
/// "kReadIndex<index>" (by place in the list, not by id) and likes under "kLikeIndex<index>".
///
/// The service's base address and the request's bounds are the settings "MailServer" (text), "MailConnectTimeout"
/// and "MailTimeout" (seconds) of the data asset "EntryData"; the environment variable OSKELLE_MAIL_SERVER, when
/// set, replaces the address (a development service). Requests run off the frame (Engine::HttpClient); a failed
/// or unreadable answer leaves the stored mail as it was.
class Email : public Engine::Behaviour
{
public:
    struct TriggerEvent : Engine::CallList<Email>
    {
    };

    /// The service's answer.
    struct EmailData
    {
        struct Item
        {
            std::int64_t id = 0;
            std::string content;
            /// Seconds since 1970-01-01 00:00:00, shown as that calendar date without time-zone conversion.
            std::int64_t created_at = 0;
            std::int64_t like_count = 0;
        };
        std::vector<Item> result;
        /// Not used; the service sends a number, which is kept as its decimal text.
        std::string code = "200";
        std::string msg = "Unknow";

        /// Reads an answer: a JSON object whose "result" is a list of mails; missing fields keep their defaults,
        /// other fields are ignored. None, with the reason in `error`, for anything else: text that is not
        /// JSON, longer than 256 KiB or nested deeper than 16, a field of the wrong kind. Never throws; safe
        /// on any input.
        static std::optional<EmailData> Parse(std::string_view text, std::string* error = nullptr);
        /// The compact JSON text of the answer, fields in the order above.
        std::string ToJson() const;
    };

    /// The lines of one page.
    std::vector<Engine::Ref<EmailItem>> itemlist;
    Engine::Ref<Engine::GameObject> btnNext, btnPrevious;
    /// The open mail.
    Engine::Ref<Engine::Text> tContent, tDate, tLikeCount;
    Engine::Ref<Engine::Button> btnLike;
    /// The unread badge and its number.
    Engine::Ref<Engine::GameObject> objUnreadCount;
    Engine::Ref<Engine::Text> tUnreadCount;
    /// A first-time hint, shown until the mail box has started once.
    Engine::Ref<Engine::GameObject> tutorial;
    /// The content box; its height follows the text.
    Engine::Ref<Engine::RectTransform> rtContent;
    /// Fired after counting unread mails: some, or none.
    TriggerEvent OnUnreadNew, OnUnreadNone;

    static void Bind(Engine::TypeBuilder<Email>& t);

    void NextPage();
    /// Not below page 0.
    void PreviousPage();
    /// Opens the mail of that line.
    void SelectedItem(EmailItem* item);
    /// Likes the open mail once.
    void OnLikeClicked();
    /// Back to "HomeScene", for a mail box that stands as a screen of its own.
    void GotoHome();

    /// The native message box (the native method "NativeShowMessage").
    static void NativeShowMessage(std::string_view msg);
    /// The text under "kEmailData" when nothing valid is stored: one mail, "Network Failed".
    static std::string FallbackText();
    /// "2026/12/26" for that many seconds after 1970-01-01 00:00:00, without time-zone conversion.
    static std::string ShortDate(std::int64_t seconds);

    int GetPageId() const { return currentPageId; }
    int GetCurrentEmailIndex() const { return _currentEmailIndex; }
    const EmailData& GetEmailData() const { return emailData; }
    const std::string& GetServer() const { return server; }

    void Start() override;
    void OnDestroy() override;

private:
    /// Reads "kEmailData"; without a valid text an empty list and the fallback text stored.
    void LoadStored();
    void Fetch();
    Engine::Routine coFetch();
    Engine::Routine coLike(int index);
    /// The bounds from the settings.
    Engine::HttpOptions Options() const;
    /// A request through the world's HTTP client, or a failed one without it.
    std::shared_ptr<Engine::HttpRequest> Request(const std::string& path);
    void RefreshList();
    void ShowMessage();
    void CountUnread();
    void Refresh();

    int maxItemCount = 5;
    int currentPageId = 0;
    /// The open mail's line on its page and index in the list; -1 while none is open.
    int _currentItemIndex = -1;
    int _currentEmailIndex = -1;
    EmailData emailData;
    std::string server;
    std::shared_ptr<Engine::HttpRequest> _fetch, _like;
};

} // namespace Oskelle
