// The component layer the translator walks: the application object owns the forms, a form owns
// every named object designed on it, and a control owns nothing. Each kind of widget exposes the
// published properties the language template names (Caption, Hint, Text, Items, Title, Filter,
// ...), found without regard to letter case, each with its kind.
#pragma once

#include "i18n/QorTranslator.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class QObject;
class QWidget;

namespace kavro::gui {

/// The value of a property: text, integer, string list, or nothing for the other kinds.
using PropertyValue = std::variant<std::monostate, QString, int, QStringList>;

/// The kind of the property `name` of `object`, or nothing when it has none.
std::optional<PropertyKind> FindObjectProperty(QObject* object, std::string_view name);
/// Reads a property (the designed or current value); nothing when the object has no such one.
std::optional<PropertyValue> ReadObjectProperty(QObject* object, std::string_view name);
/// Sets a property of the matching kind; false when there is none.
bool WriteObjectProperty(QObject* object, std::string_view name, const PropertyValue& value);

/// A QObject seen as a component: its objectName is the component name.
class ObjectComponent final : public TranslatableComponent {
public:
    /// A form owns its named descendants; any other object owns nothing.
    ObjectComponent(QObject* object, bool isForm);

    std::string_view ComponentName() const override { return name_; }
    std::vector<std::shared_ptr<TranslatableComponent>> OwnedComponents() override;
    std::optional<PropertyKind> FindProperty(std::string_view name) override;
    void SetTextProperty(std::string_view name, const std::string& value) override;
    void SetIntegerProperty(std::string_view name, std::int32_t value) override;
    void SetStringListProperty(std::string_view name,
                               const std::vector<std::string>& lines) override;

    QObject* Object() const { return object_; }

private:
    QPointer<QObject> object_;
    bool isForm_;
    std::string name_;
};

/// The named objects a form owns: every descendant with an objectName, Qt's own parts left out.
QList<QObject*> OwnedObjects(QWidget* form);

/// The root of every path: the application object, owning the forms.
class ApplicationComponent final : public TranslatableComponent {
public:
    void AddForm(QWidget* form);
    const QList<QPointer<QWidget>>& Forms() const { return forms_; }

    std::string_view ComponentName() const override { return "Application"; }
    std::vector<std::shared_ptr<TranslatableComponent>> OwnedComponents() override;
    std::optional<PropertyKind> FindProperty(std::string_view) override { return std::nullopt; }
    void SetTextProperty(std::string_view, const std::string&) override {}
    void SetIntegerProperty(std::string_view, std::int32_t) override {}
    void SetStringListProperty(std::string_view, const std::vector<std::string>&) override {}

private:
    QList<QPointer<QWidget>> forms_;
};

} // namespace kavro::gui
