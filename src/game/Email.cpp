/*
 * Shows a paged list of mails, the text of the open one and an unread count, all drawn from one
 * answer of the mail service that is also kept in the preferences. Start shows the stored copy and
 * then asks the service; an answer that parses replaces both the stored copy and emailData, while
 * a failure goes back to the stored one. Both outcomes end in Refresh, which redraws the list, the
 * message and the count. Read and like marks are kept apart from the mails, under keys of their
 * own.
 */
#include "game/Email.h"

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/PrefsStore.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/EmailItem.h"
#include "native/NativeBridge.h"
#include "services/GlobalObject.h"
#include "services/LocalizationManager.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace Oskelle
{

ENGINE_REGISTER_TYPE(Email);

namespace
{
constexpr std::string_view kEmailData = "kEmailData";
constexpr std::string_view kTutorialShown = "kTutorialShown";
constexpr std::string_view kFailedMessage = "获取邮件失，请检查你的网络或联系游戏发布商";
/// Bounds of a stored or received answer.
constexpr Engine::Json::Limits kAnswerLimits{.maxBytes = 256 * 1024, .maxDepth = 16};

// The index is the mail's position in the whole result list, not its id or its line on the page;
// position 3 gives "kReadIndex3". LikeKey counts the same way.
std::string ReadKey(int index)
{
    return "kReadIndex" + std::to_string(index);
}

std::string LikeKey(int index)
{
    return "kLikeIndex" + std::to_string(index);
}

// Accepts whole numbers only, so 3.0 is refused, and leaves `out` untouched on failure.
bool ReadInteger(const nlohmann::json& j, std::int64_t& out)
{
    if (j.is_number_integer())
    {
        // An unsigned value above the signed maximum would turn negative in the conversion below,
        // so it is refused instead.
        if (j.is_number_unsigned() && j.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
            return false;
        out = j.get<std::int64_t>();
        return true;
    }
    return false;
}

void SetActive(const Engine::Ref<Engine::GameObject>& object, bool on)
{
    if (Engine::GameObject* o = object.Get())
        o->SetActive(on);
}

void SetText(const Engine::Ref<Engine::Text>& text, std::string_view value)
{
    if (Engine::Text* t = text.Get())
        t->SetText(value);
}
} // namespace

// Reads an answer strictly: one malformed mail fails the whole text, so callers get either a
// complete list or nothing. Fields that are absent or null keep their defaults, but "result" must
// be there and be a list. `error` may be null; it is written only on failure.
std::optional<Email::EmailData> Email::EmailData::Parse(std::string_view text, std::string* error)
{
    auto fail = [error](std::string reason) -> std::optional<EmailData>
    {
        if (error)
            *error = std::move(reason);
        return std::nullopt;
    };
    std::string parseError;
    std::optional<nlohmann::json> doc = Engine::Json::Parse(text, &parseError, kAnswerLimits);
    if (!doc)
        return fail(parseError);
    if (!doc->is_object())
        return fail("the answer is not a JSON object");
    auto list = doc->find("result");
    if (list == doc->end() || !list->is_array())
        return fail("\"result\" is not a list");
    EmailData data;
    for (std::size_t i = 0; i < list->size(); ++i)
    {
        const nlohmann::json& mail = (*list)[i];
        const std::string at = "result[" + std::to_string(i) + "]";
        if (!mail.is_object())
            return fail(at + " is not an object");
        Item item;
        // The three integer fields share one check; the key is carried along so that the message
        // can name the spot, such as result[2].id.
        for (auto [key, field] : {std::pair{"id", &item.id}, std::pair{"created_at", &item.created_at},
                                  std::pair{"like_count", &item.like_count}})
            if (auto it = mail.find(key); it != mail.end() && !it->is_null() && !ReadInteger(*it, *field))
                return fail(at + "." + key + " is not an integer");
        if (auto it = mail.find("content"); it != mail.end() && !it->is_null())
        {
            if (!it->is_string())
                return fail(at + ".content is not a text");
            item.content = it->get<std::string>();
        }
        data.result.push_back(std::move(item));
    }
    if (auto it = doc->find("code"); it != doc->end())
    {
        // The code is kept as text whichever way it arrives: both "200" and 200 become "200".
        if (it->is_string())
            data.code = it->get<std::string>();
        else if (it->is_number_integer())
            data.code = it->dump();
        else if (!it->is_null())
            return fail("\"code\" is neither a text nor an integer");
    }
    if (auto it = doc->find("msg"); it != doc->end() && !it->is_null())
    {
        if (!it->is_string())
            return fail("\"msg\" is not a text");
        data.msg = it->get<std::string>();
    }
    return data;
}

std::string Email::EmailData::ToJson() const
{
    nlohmann::ordered_json doc;
    doc["result"] = nlohmann::ordered_json::array();
    for (const Item& item : result)
    {
        nlohmann::ordered_json mail;
        mail["id"] = item.id;
        mail["content"] = item.content;
        mail["created_at"] = item.created_at;
        mail["like_count"] = item.like_count;
        doc["result"].push_back(std::move(mail));
    }
    doc["code"] = code;
    doc["msg"] = msg;
    // The -1 puts everything on one line, and the false keeps non-ASCII text as UTF-8 rather than
    // escapes. With the replace handler, invalid UTF-8 in a mail becomes a replacement character;
    // the default handler would throw.
    return doc.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void Email::Bind(Engine::TypeBuilder<Email>& t)
{
    t.Field("itemlist", &Email::itemlist)
        .Field("btnNext", &Email::btnNext)
        .Field("btnPrevious", &Email::btnPrevious)
        .Field("tContent", &Email::tContent)
        .Field("tDate", &Email::tDate)
        .Field("tLikeCount", &Email::tLikeCount)
        .Field("btnLike", &Email::btnLike)
        .Field("objUnreadCount", &Email::objUnreadCount)
        .Field("tUnreadCount", &Email::tUnreadCount)
        .Field("tutorial", &Email::tutorial)
        .Field("rtContent", &Email::rtContent)
        .Field("OnUnreadNew", &Email::OnUnreadNew)
        .Field("OnUnreadNone", &Email::OnUnreadNone)
        .Method("NextPage", &Email::NextPage)
        .Method("PreviousPage", &Email::PreviousPage)
        .Method<EmailItem*>("SelectedItem", &Email::SelectedItem)
        .Method("OnLikeClicked", &Email::OnLikeClicked)
        .Method("GotoHome", &Email::GotoHome);
}

void Email::NativeShowMessage(std::string_view msg)
{
    NativeBridge::Main().Layer().NativeShowMessage(msg);
}

// Built through ToJson so that the result has the form Parse reads back, as LoadStored needs. Its
// created_at of 0 shows as 1970/1/1.
std::string Email::FallbackText()
{
    EmailData fallback;
    fallback.result.push_back({.id = 1, .content = "Network Failed", .created_at = 0, .like_count = 0});
    fallback.code = "200";
    fallback.msg = "Server Failed";
    return fallback.ToJson();
}

// Turns seconds since 1970 into year/month/day in UTC, without leading zeros. Inside, years begin
// on 1 March, so that the leap day falls at a year's end and month lengths follow one formula.
std::string Email::ShortDate(std::int64_t seconds)
{
    // Days to a civil date (proleptic Gregorian), as in H. Hinnant's chrono algorithms.
    std::int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    // Moves day 0 from 1970-01-01 to 0000-03-01. The line above rounds negative seconds down, so
    // -1 is day -1 and gives 1969/12/31.
    days += 719468;
    // An era is 400 years, or 146097 days. For 0 seconds, 719468 days give era 4 and day 135080
    // within it, then year 369 of the era and day 306 of that year.
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t doe = days - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Here mp counts months from March as 0. Day 306 gives mp 10, day 1 and month 1; January and
    // February belong to the next civil year, so 369 + 1600 + 1 makes 1970.
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    return std::to_string(year) + "/" + std::to_string(month) + "/" + std::to_string(day);
}

void Email::Start()
{
    // The game-wide services set the language up when first reached, also when this is the first scene.
    GlobalObject* services = GlobalObject::Instance();
    // In any other language the object is switched off before mail is loaded or requested, so
    // neither the preferences nor the service is touched.
    if (LocalizationManager::Instance().currentLanguage() != LocalizationManager::SimpleChinese)
    {
        gameObject().SetActive(false);
        return;
    }
    // The environment variable wins over the entry data; an empty one counts as unset.
    if (const char* env = std::getenv("OSKELLE_MAIL_SERVER"); env && *env)
        server = env;
    else if (services)
        if (auto entry = services->GetEntryData())
            server = entry->GetString("MailServer");
    // Request paths begin with a slash, so trailing ones are dropped here to avoid doubling it.
    while (!server.empty() && server.back() == '/')
        server.pop_back();
    LoadStored();
    // The stored mail shows while the service is asked, which may take up to the request's bound.
    Refresh();
    Fetch();
    // The tutorial is marked as shown as soon as it appears, not when it is dismissed, so later
    // starts hide it.
    if (Engine::PrefsStore::GetString(kTutorialShown) == "yes")
        SetActive(tutorial, false);
    else
    {
        SetActive(tutorial, true);
        Engine::PrefsStore::SetString(kTutorialShown, "yes");
    }
}

void Email::OnDestroy()
{
    // Either request may be null if it was never made. The members exist so that a running
    // transfer can be reached from here; the routines hold their own pointers.
    for (auto* request : {&_fetch, &_like})
        if (*request)
            (*request)->Abort();
}

// Fills emailData from the preferences. If nothing readable is stored, emailData becomes empty and
// the fallback is only written, not loaded; the next call reads it. On a first start the list is
// therefore empty until the fetch ends, and the "Network Failed" mail appears only if that fetch
// fails.
void Email::LoadStored()
{
    std::string error;
    if (auto stored = EmailData::Parse(Engine::PrefsStore::GetString(kEmailData), &error))
    {
        emailData = std::move(*stored);
        return;
    }
    // A missing key is the normal first start and stays silent; only text that exists but cannot
    // be read is worth a warning.
    if (Engine::PrefsStore::HasKey(kEmailData))
        Engine::Log::Warning("The stored mail cannot be read ({}); it is replaced by the fallback", error);
    emailData = EmailData{};
    Engine::PrefsStore::SetString(kEmailData, FallbackText());
    Engine::PrefsStore::Save();
}

// Timeouts missing from the entry data keep the defaults of HttpOptions.
Engine::HttpOptions Email::Options() const
{
    Engine::HttpOptions options;
    if (GlobalObject* services = GlobalObject::Instance())
        if (auto entry = services->GetEntryData())
        {
            if (entry->FloatDictExists("MailConnectTimeout"))
                options.connectTimeout = entry->GetFloat("MailConnectTimeout");
            if (entry->FloatDictExists("MailTimeout"))
                options.timeout = entry->GetFloat("MailTimeout");
        }
    // The same bound as in Parse, 262144 bytes, so a body that was received whole is not then
    // refused for its size.
    options.maxBodyBytes = kAnswerLimits.maxBytes;
    return options;
}

// A missing address or client also yields a request object, one that has failed, so the routines
// need no separate path for it.
std::shared_ptr<Engine::HttpRequest> Email::Request(const std::string& path)
{
    if (server.empty())
        return Engine::HttpRequest::Failed(path, "no mail service address is set (\"MailServer\" of EntryData)");
    Engine::HttpClient* client = Engine::HttpClient::Current();
    if (!client)
        return Engine::HttpRequest::Failed(server + path, "the world has no network module");
    return client->Get(server + path, Options());
}

void Email::Fetch()
{
    StartRoutine(coFetch());
}

Engine::Routine Email::coFetch()
{
    Engine::Log::Info("request Email Data!");
    // The local pointer keeps this routine on its own request even if a later Fetch replaces
    // _fetch.
    auto request = _fetch = Request("/api/index/getEmail");
    while (!request->IsDone())
        co_await Engine::WaitForNextFrame{};
    Engine::Log::Info("Server responed");
    const Engine::HttpResponse& answer = request->response();
    // Starts as the transfer's error; if the transfer succeeded but the body does not parse, Parse
    // puts its reason here, and the warning below then shows both error flags beside that reason.
    std::string error = answer.error;
    std::optional<EmailData> received;
    if (answer.ok())
    {
        Engine::Log::Info(answer.body);
        received = EmailData::Parse(answer.body, &error);
    }
    if (received)
    {
        // Stored only once it reads, so a broken answer never replaces good stored mail.
        Engine::PrefsStore::SetString(kEmailData, answer.body);
        Engine::PrefsStore::Save();
        emailData = std::move(*received);
    }
    else
    {
        Engine::Log::Warning("The mail service failed (network error: {}, HTTP error: {}): {}", answer.isNetworkError,
                             answer.isHttpError, error);
        NativeShowMessage(kFailedMessage);
        // The list goes on from what is stored: on a first start, the fallback's one mail.
        LoadStored();
    }
    Refresh();
}

void Email::Refresh()
{
    // A shorter list may no longer hold the open mail: with position 7 open and 5 mails received,
    // the selection is cleared. The list is drawn before the count because drawing marks the open
    // mail as read.
    if (_currentEmailIndex >= static_cast<int>(emailData.result.size()))
        _currentItemIndex = _currentEmailIndex = -1;
    RefreshList();
    ShowMessage();
    CountUnread();
}

void Email::RefreshList()
{
    const int count = static_cast<int>(emailData.result.size());
    for (int i = 0; i < static_cast<int>(itemlist.size()); ++i)
    {
        EmailItem* item = itemlist[static_cast<std::size_t>(i)].Get();
        if (!item)
            continue;
        const int index = i + currentPageId * maxItemCount;
        if (index < count)
        {
            SetText(item->date, ShortDate(emailData.result[static_cast<std::size_t>(index)].created_at));
            item->gameObject().SetActive(true);
            // Compares positions in the whole list, so the highlight vanishes on other pages and
            // returns with the mail's own page. Drawing the highlighted line is also what records
            // the mail as read.
            if (index == _currentEmailIndex)
            {
                item->OnSelected(true);
                Engine::Log::Info("{} Selected!", ReadKey(index));
                Engine::PrefsStore::SetInt(ReadKey(index), 1);
            }
            else
                item->OnSelected(false);
        }
        else
            item->gameObject().SetActive(false);
        // Read after the mark above is set, so a mail just opened loses its unread sign in the
        // same pass.
        SetActive(item->unread, Engine::PrefsStore::GetInt(ReadKey(index), 0) == 0);
    }
    SetActive(btnNext, currentPageId * maxItemCount + maxItemCount - 1 < count);
    SetActive(btnPrevious, currentPageId != 0);
}

// Draws the open mail, or blank texts and a count of 0 when the selection is -1 or out of range.
// The like button works only for an open mail without a like key, whatever value that key holds.
void Email::ShowMessage()
{
    const bool open = _currentEmailIndex >= 0 && _currentEmailIndex < static_cast<int>(emailData.result.size());
    bool likeable = false;
    if (open)
    {
        const EmailData::Item& mail = emailData.result[static_cast<std::size_t>(_currentEmailIndex)];
        SetText(tContent, mail.content);
        SetText(tDate, ShortDate(mail.created_at));
        SetText(tLikeCount, std::to_string(mail.like_count));
        likeable = !Engine::PrefsStore::HasKey(LikeKey(_currentEmailIndex));
    }
    else
    {
        SetText(tContent, "");
        SetText(tDate, "");
        SetText(tLikeCount, "0");
    }
    if (Engine::Button* like = btnLike.Get())
    {
        like->SetInteractable(likeable);
        if (auto* image = like->gameObject().GetComponent<Engine::Image>())
            image->SetEnabled(likeable);
    }
    // The box follows the text just set: its height becomes the text's preferred height plus 10
    // and its width stays. Measuring before SetText would size it for the previous mail.
    if (Engine::RectTransform* box = rtContent.Get())
        if (Engine::Text* content = tContent.Get())
            box->SetSizeDelta({box->sizeDelta.x, content->preferredHeight() + 10});
}

// Counts over all pages, not just the visible one, and gives mails without a read key a stored 0.
// Each call invokes one of the two events, even when the number has not changed, so listeners must
// accept repeats.
void Email::CountUnread()
{
    int unread = 0;
    for (int i = 0; i < static_cast<int>(emailData.result.size()); ++i)
    {
        if (!Engine::PrefsStore::HasKey(ReadKey(i)))
            Engine::PrefsStore::SetInt(ReadKey(i), 0);
        if (Engine::PrefsStore::GetInt(ReadKey(i), 0) == 0)
            ++unread;
    }
    if (unread == 0)
    {
        SetActive(objUnreadCount, false);
        OnUnreadNone.Invoke(this);
        return;
    }
    SetActive(objUnreadCount, true);
    SetText(tUnreadCount, std::to_string(unread));
    OnUnreadNew.Invoke(this);
}

// Turning the page redraws only the list; the open mail and its text stay as they are.
void Email::NextPage()
{
    ++currentPageId;
    RefreshList();
}

void Email::PreviousPage()
{
    currentPageId = std::max(0, currentPageId - 1);
    RefreshList();
}

void Email::SelectedItem(EmailItem* item)
{
    // The test for a null `item` keeps it from matching an empty entry of itemlist.
    auto line = std::find_if(itemlist.begin(), itemlist.end(),
                             [item](const Engine::Ref<EmailItem>& i) { return item && i.Get() == item; });
    if (line == itemlist.end())
    {
        Engine::Log::Warning("Email on \"{}\": the selected line is not one of its list", gameObject().Path());
        return;
    }
    // The line becomes a position in the whole list, as in RefreshList. A line past the last mail
    // is ignored and the selection stays.
    const int index = static_cast<int>(line - itemlist.begin()) + currentPageId * maxItemCount;
    if (index >= static_cast<int>(emailData.result.size()))
        return;
    _currentItemIndex = static_cast<int>(line - itemlist.begin());
    _currentEmailIndex = index;
    // RefreshList has to come before CountUnread: it marks the opened mail as read, and the count
    // would otherwise still include it.
    ShowMessage();
    RefreshList();
    CountUnread();
}

void Email::GotoHome()
{
    if (GlobalObject* services = GlobalObject::Instance())
        services->LoadScene("HomeScene");
}

void Email::OnLikeClicked()
{
    // The open mail is liked, also after the page was turned since it was opened.
    const int index = _currentEmailIndex;
    // Refuses when no mail is open, when it already has a like key, or while another like is under
    // way. The range check matters to coLike too, which indexes the list without one.
    if (index < 0 || index >= static_cast<int>(emailData.result.size()) ||
        Engine::PrefsStore::HasKey(LikeKey(index)) || (_like && !_like->IsDone()))
        return;
    StartRoutine(coLike(index));
}

Engine::Routine Email::coLike(int index)
{
    // The id is copied before the wait, because a fetch that finishes meanwhile replaces emailData
    // and may put another mail at this position.
    const std::int64_t id = emailData.result[static_cast<std::size_t>(index)].id;
    auto request = _like = Request("/api/index/like?emailId=" + std::to_string(id));
    while (!request->IsDone())
        co_await Engine::WaitForNextFrame{};
    // No key is written on failure, so the mail can be liked again.
    if (!request->response().ok())
    {
        Engine::Log::Warning("The like of mail {} failed: {}", id, request->response().error);
        co_return;
    }
    // Only the key's presence is tested elsewhere; the id is merely its value. It is set before
    // the new fetch, whose Refresh then draws the button disabled and the like count from the
    // latest data.
    Engine::PrefsStore::SetInt(LikeKey(index), static_cast<int>(id));
    Engine::PrefsStore::Save();
    LoadStored();
    Fetch();
}

} // namespace Oskelle
