#include "Components.h"

#include "Cp1250.h"
#include "FileDialogSetup.h"
#include "base/Text.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTabWidget>

#include <functional>

namespace kavro::gui {
namespace {

// The tab widget a page belongs to, and its index there.
std::pair<QTabWidget*, int> TabOf(QObject* object) {
    auto* page = qobject_cast<QWidget*>(object);
    if (page == nullptr) return {nullptr, -1};
    // QTabWidget keeps its pages in an inner QStackedWidget, so the tab widget is the page's
    // grandparent, not its parent.
    auto* stack = qobject_cast<QStackedWidget*>(page->parent());
    if (stack == nullptr) return {nullptr, -1};
    auto* tabs = qobject_cast<QTabWidget*>(stack->parent());
    if (tabs == nullptr) return {nullptr, -1};
    return {tabs, tabs->indexOf(page)};
}

bool IsTabPage(QObject* o) {
    return TabOf(o).first != nullptr;
}
// A dialog with a parent still counts as a form, because isWindow() looks at the window flag and
// not at the parent.
bool IsForm(QObject* o) {
    auto* w = qobject_cast<QWidget*>(o);
    return w != nullptr && w->isWindow();
}
// Each instance is a plain function, which is what the Accepts pointer in the table needs. A null
// object gives false, since qobject_cast passes null through.
template <typename T>
bool Is(QObject* o) {
    return qobject_cast<T*>(o) != nullptr;
}
bool IsWidget(QObject* o) {
    return Is<QWidget>(o);
}
bool IsList(QObject* o) {
    return Is<QComboBox>(o) || Is<QListWidget>(o);
}

// An object of neither kind gives an empty list.
QStringList ItemsOf(QObject* o) {
    QStringList items;
    if (auto* combo = qobject_cast<QComboBox*>(o))
        for (int i = 0; i < combo->count(); ++i)
            items.append(combo->itemText(i));
    if (auto* list = qobject_cast<QListWidget*>(o))
        for (int i = 0; i < list->count(); ++i)
            items.append(list->item(i)->text());
    return items;
}

// The new items replace the old ones. Clearing also drops the selection, so ItemIndex has to be
// written after Items to last.
void SetItems(QObject* o, const QStringList& items) {
    if (auto* combo = qobject_cast<QComboBox*>(o)) {
        combo->clear();
        combo->addItems(items);
    }
    if (auto* list = qobject_cast<QListWidget*>(o)) {
        list->clear();
        list->addItems(items);
    }
}

// -1 stands both for no selection and for an object that is not a list.
int IndexOf(QObject* o) {
    if (auto* combo = qobject_cast<QComboBox*>(o)) return combo->currentIndex();
    if (auto* list = qobject_cast<QListWidget*>(o)) return list->currentRow();
    return -1;
}

void SetIndex(QObject* o, int index) {
    if (auto* combo = qobject_cast<QComboBox*>(o)) combo->setCurrentIndex(index);
    if (auto* list = qobject_cast<QListWidget*>(o)) list->setCurrentRow(index);
}

// One published property of one kind of object. The first definition whose name matches and
// whose kind of object fits is the property.
struct PropertyDef {
    const char* Name;
    PropertyKind Kind;
    // Must have returned true for an object before Get or Set is called on it, because those cast
    // without a check.
    bool (*Accepts)(QObject*);
    // Get and Set are both empty in rows of kind Other, so callers test them before the call.
    std::function<PropertyValue(QObject*)> Get;
    std::function<void(QObject*, const PropertyValue&)> Set;
};

// Unchecked cast: it relies on the row's Accepts having matched the object to T.
template <typename T>
T* As(QObject* o) {
    return static_cast<T*>(o);
}
// std::get throws when the value holds another type; WriteObjectProperty compares the kind first,
// so the setters get a QString here.
QString Text(const PropertyValue& v) {
    return std::get<QString>(v);
}

// The table is built on the first call and lives until the program ends, so pointers to its rows
// stay valid. Row order decides between rows of one name: the tab page rows come first because a
// page is a widget too, and a group box used as a page must give its tab's text, not its own
// title. The form row closes the captions, so a label shown as a window keeps its label text as
// Caption.
const std::vector<PropertyDef>& Properties() {
    static const std::vector<PropertyDef> defs = {
        // Captions: a tab's text, a button's, a label's, a group box's title, a form's title bar.
        {"Caption", PropertyKind::Text, IsTabPage,
         [](QObject* o) -> PropertyValue {
             const auto [tabs, i] = TabOf(o);
             return tabs->tabText(i);
         },
         [](QObject* o, const PropertyValue& v) {
             const auto [tabs, i] = TabOf(o);
             tabs->setTabText(i, Text(v));
         }},
        {"Caption", PropertyKind::Text, Is<QAbstractButton>,
         [](QObject* o) -> PropertyValue { return As<QAbstractButton>(o)->text(); },
         [](QObject* o, const PropertyValue& v) { As<QAbstractButton>(o)->setText(Text(v)); }},
        {"Caption", PropertyKind::Text, Is<QLabel>,
         [](QObject* o) -> PropertyValue { return As<QLabel>(o)->text(); },
         [](QObject* o, const PropertyValue& v) { As<QLabel>(o)->setText(Text(v)); }},
        {"Caption", PropertyKind::Text, Is<QGroupBox>,
         [](QObject* o) -> PropertyValue { return As<QGroupBox>(o)->title(); },
         [](QObject* o, const PropertyValue& v) { As<QGroupBox>(o)->setTitle(Text(v)); }},
        {"Caption", PropertyKind::Text, IsForm,
         [](QObject* o) -> PropertyValue { return As<QWidget>(o)->windowTitle(); },
         [](QObject* o, const PropertyValue& v) { As<QWidget>(o)->setWindowTitle(Text(v)); }},
        // Hints, shown on hover.
        {"Hint", PropertyKind::Text, IsTabPage,
         [](QObject* o) -> PropertyValue {
             const auto [tabs, i] = TabOf(o);
             return tabs->tabToolTip(i);
         },
         [](QObject* o, const PropertyValue& v) {
             const auto [tabs, i] = TabOf(o);
             tabs->setTabToolTip(i, Text(v));
         }},
        {"Hint", PropertyKind::Text, IsWidget,
         [](QObject* o) -> PropertyValue { return As<QWidget>(o)->toolTip(); },
         [](QObject* o, const PropertyValue& v) { As<QWidget>(o)->setToolTip(Text(v)); }},
        // Edit fields and combo boxes.
        {"Text", PropertyKind::Text, Is<QLineEdit>,
         [](QObject* o) -> PropertyValue { return As<QLineEdit>(o)->text(); },
         [](QObject* o, const PropertyValue& v) { As<QLineEdit>(o)->setText(Text(v)); }},
        {"Text", PropertyKind::Text, Is<QComboBox>,
         [](QObject* o) -> PropertyValue { return As<QComboBox>(o)->currentText(); },
         [](QObject* o, const PropertyValue& v) { As<QComboBox>(o)->setCurrentText(Text(v)); }},
        {"Items", PropertyKind::StringList, IsList,
         [](QObject* o) -> PropertyValue { return ItemsOf(o); },
         [](QObject* o, const PropertyValue& v) { SetItems(o, std::get<QStringList>(v)); }},
        {"ItemIndex", PropertyKind::Integer, IsList,
         [](QObject* o) -> PropertyValue { return IndexOf(o); },
         [](QObject* o, const PropertyValue& v) { SetIndex(o, std::get<int>(v)); }},
        {"Lines", PropertyKind::StringList, Is<QPlainTextEdit>,
         [](QObject* o) -> PropertyValue {
             const QString text = As<QPlainTextEdit>(o)->toPlainText();
             // Splitting an empty string would give one empty line, so an empty editor is turned
             // into an empty list here.
             return text.isEmpty() ? QStringList() : text.split(u'\n');
         },
         [](QObject* o, const PropertyValue& v) {
             As<QPlainTextEdit>(o)->setPlainText(std::get<QStringList>(v).join(u'\n'));
         }},
        // Progress bars.
        {"Position", PropertyKind::Integer, Is<QProgressBar>,
         [](QObject* o) -> PropertyValue { return As<QProgressBar>(o)->value(); },
         [](QObject* o, const PropertyValue& v) {
             // QProgressBar ignores a value outside its range: with a maximum of 100, writing 150
             // changes nothing. A larger Max therefore has to be written before the Position that
             // needs it.
             As<QProgressBar>(o)->setValue(std::get<int>(v));
         }},
        {"Max", PropertyKind::Integer, Is<QProgressBar>,
         [](QObject* o) -> PropertyValue { return As<QProgressBar>(o)->maximum(); },
         [](QObject* o, const PropertyValue& v) {
             // A maximum below the current value makes Qt reset the bar, which loses the Position.
             As<QProgressBar>(o)->setMaximum(std::get<int>(v));
         }},
        // File dialogs.
        {"Title", PropertyKind::Text, Is<TFileDialog>,
         [](QObject* o) -> PropertyValue { return As<TFileDialog>(o)->Title; },
         [](QObject* o, const PropertyValue& v) { As<TFileDialog>(o)->Title = Text(v); }},
        {"Filter", PropertyKind::Text, Is<TFileDialog>,
         [](QObject* o) -> PropertyValue { return As<TFileDialog>(o)->Filter; },
         [](QObject* o, const PropertyValue& v) { As<TFileDialog>(o)->Filter = Text(v); }},
        {"DefaultExt", PropertyKind::Text, Is<TFileDialog>,
         [](QObject* o) -> PropertyValue { return As<TFileDialog>(o)->DefaultExt; },
         [](QObject* o, const PropertyValue& v) { As<TFileDialog>(o)->DefaultExt = Text(v); }},
        {"FilterIndex", PropertyKind::Integer, Is<TFileDialog>,
         [](QObject* o) -> PropertyValue { return As<TFileDialog>(o)->FilterIndex; },
         [](QObject* o, const PropertyValue& v) {
             // Counted from 1, as TFileDialog::Options() subtracts one to get the list index.
             As<TFileDialog>(o)->FilterIndex = std::get<int>(v);
         }},
        // Published, but of a kind the translator leaves alone.
        {"Font", PropertyKind::Other, IsWidget, nullptr, nullptr},
        {"Enabled", PropertyKind::Other, IsWidget, nullptr, nullptr},
        {"Visible", PropertyKind::Other, IsWidget, nullptr, nullptr},
    };
    return defs;
}

// A row with the right name but the wrong kind of object does not end the search: "Caption" on a
// plain QLabel passes the tab page and button rows and stops at the label row. Null objects are
// turned away first, so the tests and accessors get a real one.
const PropertyDef* Find(QObject* object, std::string_view name) {
    if (object == nullptr) return nullptr;
    for (const PropertyDef& def : Properties())
        if (SameTextAscii(def.Name, name) && def.Accepts(object)) return &def;
    return nullptr;
}

} // namespace

// Font on a widget gives Other rather than nothing, which lets a caller tell a property without
// accessors from a name the object lacks.
std::optional<PropertyKind> FindObjectProperty(QObject* object, std::string_view name) {
    const PropertyDef* def = Find(object, name);
    if (def == nullptr) return std::nullopt;
    return def->Kind;
}

std::optional<PropertyValue> ReadObjectProperty(QObject* object, std::string_view name) {
    const PropertyDef* def = Find(object, name);
    if (def == nullptr) return std::nullopt;
    // An engaged optional holding std::monostate: the property exists, but its value cannot be
    // read here.
    if (!def->Get) return PropertyValue{};
    return def->Get(object);
}

// False covers an unknown name, a property without a setter and a value of the wrong type. True
// means the setter ran, not that the widget took the value, as a progress bar may ignore it.
bool WriteObjectProperty(QObject* object, std::string_view name, const PropertyValue& value) {
    const PropertyDef* def = Find(object, name);
    if (def == nullptr || !def->Set) return false;
    // Nothing is converted: an int offered to a Text property is refused. Without this test
    // std::get in the setter would throw.
    const bool fits =
        (def->Kind == PropertyKind::Text && std::holds_alternative<QString>(value)) ||
        (def->Kind == PropertyKind::Integer && std::holds_alternative<int>(value)) ||
        (def->Kind == PropertyKind::StringList && std::holds_alternative<QStringList>(value));
    if (!fits) return false;
    def->Set(object, value);
    return true;
}

namespace {

// Another window inside the form (a dialog it is the parent of) is a form of its own.
void CollectOwned(QObject* parent, QList<QObject*>& owned) {
    for (QObject* child : parent->children()) {
        // The continue skips the window's whole subtree as well, so its controls are not listed
        // under the outer form.
        if (auto* widget = qobject_cast<QWidget*>(child); widget != nullptr && widget->isWindow())
            continue;
        const QString name = child->objectName();
        if (!name.isEmpty() && !name.startsWith(QLatin1String("qt_"))) owned.append(child);
        // The descent goes on below objects that were not listed themselves. Tab pages depend on
        // this, because the inner stack that holds them has a name beginning with "qt_".
        CollectOwned(child, owned);
    }
}

} // namespace

// The form itself is not in the list, and it must not be null. An object comes before its own
// descendants, so a group box precedes the controls inside it.
QList<QObject*> OwnedObjects(QWidget* form) {
    QList<QObject*> owned;
    CollectOwned(form, owned);
    return owned;
}

// The object must not be null here, though it may be deleted later. The name is copied once, so a
// later change of objectName does not show in ComponentName().
ObjectComponent::ObjectComponent(QObject* object, bool isForm)
    : object_(object), isForm_(isForm), name_(ToCp1250(object->objectName())) {}

std::vector<std::shared_ptr<TranslatableComponent>> ObjectComponent::OwnedComponents() {
    std::vector<std::shared_ptr<TranslatableComponent>> out;
    auto* form = qobject_cast<QWidget*>(object_.data());
    if (!isForm_ || form == nullptr) return out;
    for (QObject* child : OwnedObjects(form))
        out.push_back(std::make_shared<ObjectComponent>(child, false));
    return out;
}

// A deleted object arrives as null and so has no properties.
std::optional<PropertyKind> ObjectComponent::FindProperty(std::string_view name) {
    return FindObjectProperty(object_, name);
}

// The result is dropped, so a name or kind that does not fit leaves the object as it was, without
// an error.
void ObjectComponent::SetTextProperty(std::string_view name, const std::string& value) {
    WriteObjectProperty(object_, name, FromCp1250(value));
}

void ObjectComponent::SetIntegerProperty(std::string_view name, std::int32_t value) {
    WriteObjectProperty(object_, name, static_cast<int>(value));
}

// Lines are converted one by one and written in a single call, which replaces the whole former
// list.
void ObjectComponent::SetStringListProperty(std::string_view name,
                                            const std::vector<std::string>& lines) {
    QStringList list;
    for (const std::string& line : lines)
        list.append(FromCp1250(line));
    WriteObjectProperty(object_, name, list);
}

// The form stays owned by others, since just a guarded pointer is kept. Adding one twice makes it
// appear twice.
void ApplicationComponent::AddForm(QWidget* form) {
    forms_.append(form);
}

std::vector<std::shared_ptr<TranslatableComponent>> ApplicationComponent::OwnedComponents() {
    std::vector<std::shared_ptr<TranslatableComponent>> out;
    for (const QPointer<QWidget>& form : forms_)
        if (!form.isNull()) out.push_back(std::make_shared<ObjectComponent>(form.data(), true));
    return out;
}

} // namespace kavro::gui
