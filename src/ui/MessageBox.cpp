/*
 * Shows a two-choice box and passes the answer to whoever asked. Show uses the box's own texts and
 * call lists, while Ask borrows those of a Question; both go through Open. Confirm and Cancel meet
 * in Answer, which closes the box and then fires one list. Update turns keys into the same answers
 * and moves the focus. One box can serve many questions, but it holds one at a time, so a new Ask
 * or Show replaces the open one without answering it.
 */
#include "ui/MessageBox.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/World.h"
#include "services/Helper.h"
#include "ui/Localization.h"

namespace Oskelle
{

ENGINE_REGISTER_TYPE(MessageBox);
ENGINE_REGISTER_TYPE(Question);

namespace
{

/// Shows `key` on `label` in the current language: through the label's Localization (which also gives it its
/// language's font), or looked up directly when it has none.
void ShowKey(Engine::Text* label, const std::string& key)
{
    if (!label)
        return;
    // The raw key must be on the label before LocalizeText runs. Localization treats a text that
    // differs from its last output as a new key; otherwise it would translate the previous message
    // again.
    label->SetText(key);
    if (auto* localization = label->GetComponent<Localization>())
        localization->LocalizeText(label);
    else
        label->SetText(Helper::L(key));
}

} // namespace

void MessageBox::Bind(Engine::TypeBuilder<MessageBox>& t)
{
    Engine::Registry::Enum<Focus>("MessageBox::Focus", {{"Confirm", Focus::Confirm}, {"Cancel", Focus::Cancel}});
    t.Field("message", &MessageBox::message)
        .Field("confirmText", &MessageBox::confirmText)
        .Field("cancelText", &MessageBox::cancelText)
        .Field("firstFocus", &MessageBox::firstFocus)
        .Field("box", &MessageBox::box)
        .Field("messageLabel", &MessageBox::messageLabel)
        .Field("confirmLabel", &MessageBox::confirmLabel)
        .Field("cancelLabel", &MessageBox::cancelLabel)
        .Field("confirmButton", &MessageBox::confirmButton)
        .Field("cancelButton", &MessageBox::cancelButton)
        .Field("focusFrame", &MessageBox::focusFrame)
        .Field("focusMargin", &MessageBox::focusMargin)
        .Field("OnConfirm", &MessageBox::OnConfirm)
        .Field("OnCancel", &MessageBox::OnCancel)
        .Method("Show", &MessageBox::Show)
        .Method<std::string>("Show", &MessageBox::Show)
        .Method("Confirm", &MessageBox::Confirm)
        .Method("Cancel", &MessageBox::Cancel)
        .Method("Hide", &MessageBox::Hide)
        .Method("MoveFocus", &MessageBox::MoveFocus)
        .Method<int>("SetFocus", &MessageBox::SetFocus);
}

// `box` is optional; without it the component's own object is what opens and closes.
Engine::GameObject* MessageBox::BoxObject()
{
    Engine::GameObject* shown = box.Get();
    return shown ? shown : &gameObject();
}

// An inactive parent also makes the box count as closed, so answers and keys are then ignored.
bool MessageBox::IsOpen() const
{
    const Engine::GameObject* shown = box.Get();
    return (shown ? shown : &gameObject())->activeInHierarchy();
}

void MessageBox::Awake()
{
    // A box of its own starts closed; one that is its own object is as the scene file placed it.
    if (Engine::GameObject* shown = box.Get(); shown && shown != &gameObject())
        shown->SetActive(false);
}

// Dropping the asker sends the answer to this box's own lists, even if a Question was open before.
void MessageBox::Show()
{
    _asker = {};
    _askedByQuestion = false;
    Open(message, confirmText, cancelText, firstFocus);
}

// The key is stored in `message`, so later calls of Show without an argument repeat it.
void MessageBox::Show(const std::string& messageKey)
{
    message = messageKey;
    Show();
}

// `_askedByQuestion` is kept beside the reference because a dead reference alone could not tell a
// destroyed question from the box's own.
void MessageBox::Ask(Question& question)
{
    Open(question.message, question.confirmText, question.cancelText, question.firstFocus);
    _asker = Engine::Ref<Question>(&question);
    _askedByQuestion = true;
}

void MessageBox::Open(const std::string& messageKey, const std::string& confirmKey, const std::string& cancelKey,
                      Focus first)
{
    // Drawn over its siblings and the first to take the pointer, wherever the screen placed it.
    if (Engine::GameObject* parent = gameObject().parent())
        gameObject().SetSiblingIndex(parent->childCount() - 1);
    BoxObject()->SetActive(true);
    ShowKey(messageLabel.Get(), messageKey);
    ShowKey(confirmLabel.Get(), confirmKey);
    ShowKey(cancelLabel.Get(), cancelKey);
    // Update skips this frame, so the key press that opened the box cannot also answer it.
    _openedFrame = world().time().frameCount();
    _focus = first;
    ShowFocus();
}

// Closes without an answer: no call list fires. It clears `_asker`, which is why Answer copies the
// reference beforehand.
void MessageBox::Hide()
{
    _asker = {};
    if (Engine::GameObject* shown = box.Get())
        shown->SetActive(false);
    else
        gameObject().SetActive(false);
}

// A closed box ignores answers, so a second click after the first has no effect.
void MessageBox::Answer(bool confirmed)
{
    if (!IsOpen())
        return;
    // The box closes first, so the answer's calls may ask again or leave the scene.
    Engine::Ref<Question> asker = _asker;
    const bool ownQuestion = !_askedByQuestion;
    Hide();
    // A live question gets its own list. If it was destroyed while the box was open, neither
    // branch runs and the box's own lists stay silent.
    if (Question* q = asker.Get())
        (confirmed ? q->OnConfirm : q->OnCancel).Invoke(q);
    else if (ownQuestion)
        (confirmed ? OnConfirm : OnCancel).Invoke(this);
}

void MessageBox::Confirm()
{
    Answer(true);
}

void MessageBox::Cancel()
{
    Answer(false);
}

void MessageBox::MoveFocus()
{
    SetFocus(_focus == Focus::Confirm ? 1 : 0);
}

// Zero means Confirm and any other number means Cancel. The focus is recorded even when there is
// no frame to show it.
void MessageBox::SetFocus(int focus)
{
    _focus = focus == 0 ? Focus::Confirm : Focus::Cancel;
    ShowFocus();
}

void MessageBox::ShowFocus()
{
    Engine::GameObject* frame = focusFrame.Get();
    Engine::Button* button = (_focus == Focus::Confirm ? confirmButton : cancelButton).Get();
    // Without a frame or the focused button the frame stays where it was, but the keys still
    // follow `_focus`.
    if (!frame || !button)
        return;
    frame->SetParent(&button->gameObject(), false);
    if (auto* rect = frame->GetComponent<Engine::RectTransform>())
    {
        // Anchors at the button's corners make the size delta an addition to the button's size. A
        // margin of 6 on a 200 by 50 button gives a frame of 212 by 62, which is 6 beyond each
        // edge when the pivot is centred.
        rect->SetAnchors({0, 0}, {1, 1});
        rect->SetAnchoredPosition({0, 0});
        rect->SetSizeDelta({2 * focusMargin, 2 * focusMargin});
    }
    frame->SetActive(true);
}

// At most one action happens per frame, and Escape wins over Return when both go down together.
void MessageBox::Update()
{
    if (!IsOpen() || world().time().frameCount() == _openedFrame)
        return;
    using Engine::Input;
    using Engine::KeyCode;
    if (Input::GetKeyDown(KeyCode::Escape))
        Cancel();
    else if (Input::GetKeyDown(KeyCode::Return))
    {
        // Return presses the focused button, so whatever is attached to its click runs too. Only a
        // box without that button is answered directly.
        if (Engine::Button* button = (_focus == Focus::Confirm ? confirmButton : cancelButton).Get())
            button->Click();
        else
            Answer(_focus == Focus::Confirm);
    }
    else if (Input::GetKeyDown(KeyCode::Tab) || Input::GetKeyDown(KeyCode::LeftArrow) ||
             Input::GetKeyDown(KeyCode::RightArrow) || Input::GetKeyDown(KeyCode::UpArrow) ||
             Input::GetKeyDown(KeyCode::DownArrow))
        MoveFocus();
}

// `firstFocus` uses the Focus enum, whose value names MessageBox::Bind registers.
void Question::Bind(Engine::TypeBuilder<Question>& t)
{
    t.Field("messageBox", &Question::messageBox)
        .Field("message", &Question::message)
        .Field("confirmText", &Question::confirmText)
        .Field("cancelText", &Question::cancelText)
        .Field("firstFocus", &Question::firstFocus)
        .Field("OnConfirm", &Question::OnConfirm)
        .Field("OnCancel", &Question::OnCancel)
        .Method("Ask", &Question::Ask);
}

// A disabled or inactive question asks nothing and logs nothing. The call returns as soon as the
// box is open; the answer comes later through OnConfirm or OnCancel.
void Question::Ask()
{
    if (!isActiveAndEnabled())
        return;
    MessageBox* box = messageBox.Get();
    if (!box)
    {
        Engine::Log::Error("Question on \"{}\": no message box to ask with", Helper::GetFullPath(&gameObject()));
        return;
    }
    box->Ask(*this);
}

} // namespace Oskelle
