// The main window's controls by their names in the design, as the layout and the drawing build
// them, and how their tables name them.
#pragma once

#include "click_label.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>

namespace orlenza {

struct Controls
{
    // the window's layout
    QWidget *Frame1 = nullptr;
    std::array<QLabel *, 2> Label5{};
    QLineEdit *Text1 = nullptr;
    std::array<QLabel *, 2> Label11{};
    QLineEdit *Text2 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    ClickLabel *Image3 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    ClickLabel *Label10 = nullptr;
    StoredLabel *Label12 = nullptr;
    StoredLabel *Image1 = nullptr;
    StoredLabel *Image2 = nullptr;
    // the drawing's own widgets
    QLabel *Label8 = nullptr;
    QLabel *Label9 = nullptr;
    QWidget *Image4 = nullptr;
    QWidget *Image5 = nullptr;
};

// A member of Controls as a row of a table names it, so that the compiler checks the name. The
// member's type is the class of the widget built for the row.
struct ControlSlot
{
    QWidget *(*create)(QWidget *parent) = nullptr;
    void (*store)(Controls &controls, QWidget *widget) = nullptr;
    QWidget *(*get)(const Controls &controls) = nullptr;

    constexpr explicit operator bool() const { return get != nullptr; }
};

namespace detail {

template<class Pointer>
using Class = std::remove_pointer_t<std::remove_cvref_t<Pointer>>;

template<class Widget>
QWidget *create(QWidget *parent)
{
    return new Widget(parent);
}

template<class Member, Member member>
struct Of
{
    using Widget = Class<decltype(std::declval<Controls &>().*member)>;
    static void store(Controls &controls, QWidget *widget)
    {
        controls.*member = static_cast<Widget *>(widget);
    }
    static QWidget *get(const Controls &controls) { return controls.*member; }
};

template<class Member, Member member, std::size_t index>
struct OfElement
{
    using Widget = Class<decltype((std::declval<Controls &>().*member)[index])>;
    static void store(Controls &controls, QWidget *widget)
    {
        (controls.*member)[index] = static_cast<Widget *>(widget);
    }
    static QWidget *get(const Controls &controls) { return (controls.*member)[index]; }
};

} // namespace detail

// The slot of a member: slot<&Controls::Text1>.
template<auto member>
inline constexpr ControlSlot slot{
        detail::create<typename detail::Of<decltype(member), member>::Widget>,
        detail::Of<decltype(member), member>::store,
        detail::Of<decltype(member), member>::get,
};

// The slot of a member of a control array: element<&Controls::Label5, 1>.
template<auto member, std::size_t index>
inline constexpr ControlSlot element{
        detail::create<typename detail::OfElement<decltype(member), member, index>::Widget>,
        detail::OfElement<decltype(member), member, index>::store,
        detail::OfElement<decltype(member), member, index>::get,
};

} // namespace orlenza
