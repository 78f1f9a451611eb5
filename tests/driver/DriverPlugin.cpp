/*
 * Qt creates this generic plugin by key; only the key kelvanedriver, in any letter case, yields a
 * ScenarioDriver, and the specification string becomes its report folder.
 */
#include "ScenarioDriver.h"

#include <QGenericPlugin>

class KelvaneDriverPlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "kelvanedriver.json")

public:
    QObject* create(const QString& key, const QString& specification) override {
        if (key.compare(QLatin1String("kelvanedriver"), Qt::CaseInsensitive) != 0) return nullptr;
        return new ScenarioDriver(specification);
    }
};

#include "DriverPlugin.moc"
