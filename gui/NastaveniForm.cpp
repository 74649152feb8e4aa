#include "NastaveniForm.h"

#include "KavroProgram.h"

#include <QCheckBox>
#include <QListWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kavro::gui {
namespace {

template <typename T>
T* Named(const char* name, QWidget* parent) {
    auto* widget = new T(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

TNastaveniForm::TNastaveniForm(KavroProgram& program, QWidget* parent)
    : QDialog(parent), program_(program) {
    setObjectName(QStringLiteral("NastaveniForm"));
    setWindowTitle(QStringLiteral("Nastavení"));
    auto* layout = new QVBoxLayout(this);
    pageControl_ = Named<QTabWidget>("PageControl", this);
    layout->addWidget(pageControl_);
    tabObecne_ = Named<QWidget>("tabObecne", pageControl_);
    tabStyl_ = Named<QWidget>("tabStyl", pageControl_);
    pageControl_->addTab(tabObecne_, QStringLiteral("Obecné"));
    pageControl_->addTab(tabStyl_, QStringLiteral("Styl zvýraznění"));
    auto* styleLayout = new QVBoxLayout(tabStyl_);
    buttonNovyStyl_ = Named<QToolButton>("buttonNovyStyl", tabStyl_);
    buttonNovyStyl_->setToolTip(QStringLiteral("Nový styl"));
    buttonPrejmenovatStyl_ = Named<QToolButton>("buttonPrejmenovatStyl", tabStyl_);
    buttonPrejmenovatStyl_->setToolTip(QStringLiteral("Přejmenovat styl"));
    buttonSmazatStyl_ = Named<QToolButton>("buttonSmazatStyl", tabStyl_);
    buttonSmazatStyl_->setToolTip(QStringLiteral("Smazat"));
    listStyles_ = Named<QListWidget>("listStyles", tabStyl_);
    checkFontColor_ = Named<QCheckBox>("checkFontColor", tabStyl_);
    checkFontColor_->setToolTip(QStringLiteral("Použít tuto barvu."));
    checkBackColor_ = Named<QCheckBox>("checkBackColor", tabStyl_);
    checkBackColor_->setToolTip(QStringLiteral("Použít tuto barvu."));
    checkBorderColor_ = Named<QCheckBox>("checkBorderColor", tabStyl_);
    checkBorderColor_->setToolTip(QStringLiteral("Použít tuto barvu."));
    for (QWidget* w :
         {static_cast<QWidget*>(buttonNovyStyl_), static_cast<QWidget*>(buttonPrejmenovatStyl_),
          static_cast<QWidget*>(buttonSmazatStyl_), static_cast<QWidget*>(listStyles_),
          static_cast<QWidget*>(checkFontColor_), static_cast<QWidget*>(checkBackColor_),
          static_cast<QWidget*>(checkBorderColor_)})
        styleLayout->addWidget(w);
}

void TNastaveniForm::ShowModal(bool onStyleTab) {
    pageControl_->setCurrentWidget(onStyleTab ? tabStyl_ : tabObecne_);
    exec();
}

void TNastaveniForm::DisableStyleButtons() {
    buttonNovyStyl_->setEnabled(false);
    buttonPrejmenovatStyl_->setEnabled(false);
    buttonSmazatStyl_->setEnabled(false);
}

void TNastaveniForm::CopyColorHints() {
    checkBackColor_->setToolTip(checkFontColor_->toolTip());
    checkBorderColor_->setToolTip(checkFontColor_->toolTip());
}

void TNastaveniForm::SetCategoryNames(const QStringList& names) {
    listStyles_->clear();
    listStyles_->addItems(names);
}

} // namespace kavro::gui
