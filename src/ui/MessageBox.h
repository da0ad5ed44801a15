#pragma once

#include "engine/reflect/CallList.h"
#include "engine/reflect/Ref.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Component.h"

#include <cstdint>
#include <string>

namespace Engine
{
class Button;
class GameObject;
class Text;
} // namespace Engine

namespace Oskelle
{

class Question;

/// A modal box that asks the player to confirm: a message and two buttons, confirm and cancel, each text a key
/// of the text table shown in the current language. It is answered by touch or mouse on the buttons, or by keys:
/// Return presses the focused button, Escape cancels, the arrow keys and Tab move the focus between the two
/// buttons; `focusFrame` sits around the focused button so the focus shows.
///
/// The component stays on a live object (the template's root, "UI/MessageBox"), which moves last among its
/// siblings when the box opens, so it lies over them and takes the pointer first; it shows `box` while it asks;
/// a full-screen shade in the box takes every press meant for what lies below. One box serves a scene: a
/// Question asks it with its own texts and hears the answer on its own call lists; Show asks with the box's own
/// texts and lists. The box closes before the answer's calls run, so they may ask again or leave the scene.
class MessageBox : public Engine::Component
{
public:
    struct TriggerEvent : Engine::CallList<MessageBox>
    {
    };
    /// The button that has the focus when the box opens.
    enum class Focus : std::int32_t
    {
        Confirm = 0,
        Cancel = 1,
    };

    /// Text keys of what Show asks.
    std::string message;
    std::string confirmText = "kConfirm";
    std::string cancelText = "kCancel";
    Focus firstFocus = Focus::Confirm;
    /// Shown while the box asks; the object of this component when unset.
    Engine::Ref<Engine::GameObject> box;
    Engine::Ref<Engine::Text> messageLabel;
    Engine::Ref<Engine::Text> confirmLabel;
    Engine::Ref<Engine::Text> cancelLabel;
    Engine::Ref<Engine::Button> confirmButton;
    Engine::Ref<Engine::Button> cancelButton;
    /// Moved onto the focused button, filling it and reaching `focusMargin` canvas units beyond its edges.
    Engine::Ref<Engine::GameObject> focusFrame;
    float focusMargin = 10;
    /// Fired with the box when a question asked by Show is answered.
    TriggerEvent OnConfirm;
    TriggerEvent OnCancel;

    static void Bind(Engine::TypeBuilder<MessageBox>& t);

    /// Asks with the box's own texts and call lists.
    void Show();
    /// The same with `message` set to this key first.
    void Show(const std::string& messageKey);
    /// Asks for `question`: its texts show and its call lists hear the answer. Asking while a question is open
    /// replaces it (the earlier one gets no answer).
    void Ask(Question& question);
    /// Answers as the confirm or the cancel button would: closes the box, then fires the asker's list.
    void Confirm();
    void Cancel();
    /// Closes the box without an answer.
    void Hide();
    /// Moves the focus to the other button.
    void MoveFocus();
    /// 0 focuses the confirm button, any other value the cancel button.
    void SetFocus(int focus);

    bool IsOpen() const;
    Focus focused() const { return _focus; }

    void Awake() override;
    void Update() override;

private:
    void Open(const std::string& messageKey, const std::string& confirmKey, const std::string& cancelKey, Focus first);
    void Answer(bool confirmed);
    void ShowFocus();
    Engine::GameObject* BoxObject();

    Focus _focus = Focus::Confirm;
    /// The question being asked; none while Show's own question is open.
    Engine::Ref<Question> _asker;
    /// Whether a Question asked (its lists hear the answer, none when it is gone by then).
    bool _askedByQuestion = false;
    /// Keys pressed in the frame the box opened answer nothing (the key that opened it).
    std::int64_t _openedFrame = -1;
};

/// One question a scene asks through its message box: the texts to show, which button has the focus first,
/// and the call lists that hear the answer. A button that would act at once on something that cannot be undone
/// calls Ask instead, and the action moves to OnConfirm.
class Question : public Engine::Component
{
public:
    struct TriggerEvent : Engine::CallList<Question>
    {
    };

    /// The box that asks; a question without one logs an error when asked.
    Engine::Ref<MessageBox> messageBox;
    /// Text keys.
    std::string message;
    std::string confirmText = "kConfirm";
    std::string cancelText = "kCancel";
    MessageBox::Focus firstFocus = MessageBox::Focus::Confirm;
    TriggerEvent OnConfirm;
    TriggerEvent OnCancel;

    static void Bind(Engine::TypeBuilder<Question>& t);

    /// While live: opens the box with this question.
    void Ask();
};

} // namespace Oskelle
