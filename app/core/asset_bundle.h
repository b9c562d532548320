#pragma once

#include <QByteArray>
#include <QString>

namespace pelorin {

// The application's read-only files (fonts, images, sounds, templates, seed catalogues) in
// the assets folder the engine hands over. A key is a path inside that folder; its leading
// "assets/" names the folder itself, so "assets/fonts/Roboto-Regular.ttf" and
// "fonts/Roboto-Regular.ttf" are the same asset. No key reaches outside the folder.
class AssetBundle {
public:
    static AssetBundle& instance();
    // Forgets the folder.
    static void resetForTesting();

    void setRoot(const QString& root);
    const QString& root() const { return m_root; }

    bool contains(const QString& key) const;
    // The asset's file, for readers that want a path (sounds, fonts). Throws like load().
    QString filePath(const QString& key) const;
    // Throws AppError "Unable to load asset: "KEY"." when the asset is missing or unreadable,
    // ArgumentError for a key that would leave the folder, StateError before setRoot().
    QByteArray load(const QString& key) const;
    // The asset as UTF-8 text; FormatError when it is not.
    QString loadText(const QString& key) const;

private:
    AssetBundle() = default;
    QString resolve(const QString& key) const;

    QString m_root;
};

} // namespace pelorin
