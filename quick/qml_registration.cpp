// The module's types at the module's own versions. Qt 6.4's generated registration also
// registers a type at every revision of its base classes (QQuickItem's 2.4, 2.7 and 2.11),
// so that "import Sorvanel 2.11" loaded a module of version 2.1; here each type is
// registered once, at 2.0, and the module at its version, so a later minor one is refused.
// Revision 254: every revisioned member of the base classes, as Qt registers QQuickItem.
#include <QtQml/qqml.h>
#include <QtQml/qqmlmoduleregistration.h>

#include "quick/footer_input.h"
#include "quick/panel_item.h"

Q_DECL_EXPORT void qml_register_types_Sorvanel() {
    constexpr int major = SORVANEL_QML_MAJOR;
    qmlRegisterModule("Sorvanel", major, 0);
    qmlRegisterType<sorvanel::quick::FooterInput, 254>("Sorvanel", major, 0, "FooterInput");
    qmlRegisterType<sorvanel::quick::PanelItem, 254>("Sorvanel", major, 0, "CleaningPanel");
    qmlRegisterModule("Sorvanel", major, SORVANEL_QML_MINOR);
}

static const QQmlModuleRegistration registration("Sorvanel", qml_register_types_Sorvanel);
