/*
 * Opens the modal list editors and refreshes what depends on them once they close. Most openers
 * describe their list with a ListTable and a record source and pass a configured window to
 * showListEditor; the short lists get there through openShortList and a constant ShortList. The
 * two editors that load themselves go through openNameList, which also sets the catalog state
 * around the window. In both paths the window runs first, then the shared recordset in ds() is
 * read again, then Naplaidanhmuc is called with the list's key. installCatalogOpeners ties some of
 * the openers to command names.
 */
#include "catalogs/ui/ListOpeners.h"

#include "app/MainCommands.h"
#include "catalogs/CatalogState.h"
#include "catalogs/ui/CodeListOpeners.h"
#include "catalogs/ui/FrmDoituong.h"
#include "catalogs/ui/FrmKhoidonvi.h"
#include "catalogs/ui/FrmLoaidoituong.h"
#include "catalogs/ui/FrmLoaitien.h"
#include "catalogs/ui/FrmNganhang.h"
#include "catalogs/ui/FrmPhongban.h"
#include "catalogs/ui/NamePickers.h"
#include "common/Dsthamkhao.h"
#include "common/FormState.h"
#include "session/AppState.h"
#include "session/Thongbao.h"

#include <QApplication>

namespace {
const QString kOpenFailed = QStringLiteral("Không mở được file dữ liệu để nạp sửa ! ");

// What the openers put into a short-list editor.
struct ShortList {
    // table and nameColumn are decoded as Latin-1 and must stay plain ASCII; the texts and
    // recordSource are decoded as UTF-8 and may hold Vietnamese.
    const char *status, *caption, *listName, *table, *nameColumn, *recordSource;
    // A pointer to member, so the constants below can be built without touching ds(); it is
    // applied to ds() only when the list is opened.
    Recordset Dsthamkhao::*shared;
    // An empty key means no Naplaidanhmuc call after the editor closes.
    const char *key;
};

} // namespace

// Titles, box lengths and the form kind must be set on w before this call, because exec() holds it
// until the window closes. shared may be null and key may be empty; each then skips its own
// refresh.
void showListEditor(ListEditorWindow &w, Database &db, const ListTable &table, const QString &recordSource,
                    Recordset *shared, const QString &key)
{
    // The wait cursor covers only the reading of the rows and is taken off before a message or the
    // window appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool opened = w.openList(db, table, app().DulieuHTTK, recordSource);
    QApplication::restoreOverrideCursor();
    if (!opened) {
        Hienthongbao(kOpenFailed);
        return;
    }
    w.exec();
    // The result of exec() is not looked at, so the refresh runs however the window was closed. A
    // recordset that is not open is left alone; one that fails to read again ends the function
    // before Naplaidanhmuc.
    if (shared && shared->isOpen() && !shared->requery()) {
        Hienthongbao(kOpenFailed);
        return;
    }
    if (!key.isEmpty())
        Naplaidanhmuc(key);
}

namespace {

// Window must offer the ListEditorWindow setters and a constructor taking the parent widget. A
// nameLength of 0 keeps the length the window gave its name box.
template <class Window>
void openShortList(const ShortList &l, ListTable::Order order, Database &db, int nameLength = 0)
{
    Window w(QApplication::activeWindow());
    // The box name follows the order, so Position has to go with FrmKhoidonvi and SortKey with
    // FrmLoaidoituong. Napsualoaict passes Position and 50, which limits "Mkhoidonvi" to 50
    // characters.
    if (nameLength)
        w.setBoxMaxLength(order == ListTable::Order::Position ? "Mkhoidonvi" : "Mloaidoituong", nameLength);
    w.setStatus(QString::fromUtf8(l.status));
    w.setLabelText("Lblloaidoituong", QString::fromUtf8(l.caption));
    w.setListName(QString::fromUtf8(l.listName));
    w.setBoxText("Txttenbangtrongmdb", QLatin1String(l.table));
    ListTable table;
    table.table = QLatin1String(l.table);
    table.nameColumn = QLatin1String(l.nameColumn);
    table.order = order;
    showListEditor(w, db, table, QString::fromUtf8(l.recordSource), &(ds().*l.shared), QLatin1String(l.key));
}

// The name column chudu is read under the alias loaidoituong, so lists sharing one window class
// deliver the name under one field; nameColumn keeps the real column for the table description.
const ShortList kChutat{"Xem danh sách chữ tắt", "Chữ đủ", "chữ tắt", "chutat", "chudu",
                        "select id, chutat, matt, chudu as loaidoituong, cothesua   from chutat order by matt",
                        &Dsthamkhao::Dschutat, ""};
const ShortList kNguonkp{"Xem danh sách nguồn kinh phí", "Nguồn kinh phí", "nguồn kinh phí", "nguonkp", "nguonkp",
                         "select id, chutat, matt, nguonkp as loaidoituong, cothesua   from nguonkp order by matt",
                         &Dsthamkhao::Dsnguonkp, "Bangnguonkp"};
// No alias is needed here: the name column is already called loaidoituong.
const ShortList kLoaidoituong{"Xem danh sách loại đối tượng", "Loại đối tượng", "loại đối tượng", "loaidoituong",
                              "loaidoituong", "select * from loaidoituong order by matt",
                              &Dsthamkhao::Dsloaidoituong, ""};
const ShortList kLoaict{"Xem danh mục loại chứng từ", "Loại chứng từ", "loại chứng từ", "loaict", "loaict",
                        "select id, chutat, matt, loaict as khoidonvi, cothesua   from loaict order by matt",
                        &Dsthamkhao::Dsloaict, "Bangloaict"};
const ShortList kKhoidonvi{"Xem danh mục khối đơn vị", "Khối đơn vị", "khối đơn vị", "khoidonvi", "khoidonvi",
                           "select * from khoidonvi order by matt", &Dsthamkhao::Dskhoidonvi, "Bangkhoidonvi"};
const ShortList kLoaidonvi{"Xem danh mục loại đơn vị", "Loại đơn vị", "loại đơn vị", "loaidonvi", "loaidonvi",
                           "select id, chutat, matt, loaidonvi as khoidonvi, cothesua   from loaidonvi order by matt",
                           &Dsthamkhao::Dsloaidonvi, "Bangloaidonvi"};
} // namespace

void Napsuachutat()
{
    // This list is opened in DulieuHTTKlocal, unlike the other short lists, which use DulieuHTTK.
    openShortList<FrmLoaidoituong>(kChutat, ListTable::Order::SortKey, app().DulieuHTTKlocal);
}

void Napsuanguonkp()
{
    openShortList<FrmLoaidoituong>(kNguonkp, ListTable::Order::SortKey, app().DulieuHTTK);
}

void Napsualoaidoituong()
{
    openShortList<FrmLoaidoituong>(kLoaidoituong, ListTable::Order::SortKey, app().DulieuHTTK);
}

void Napsualoaict()
{
    openShortList<FrmKhoidonvi>(kLoaict, ListTable::Order::Position, app().DulieuHTTK, 50);
}

void Napsuakhoidonvi()
{
    openShortList<FrmKhoidonvi>(kKhoidonvi, ListTable::Order::Position, app().DulieuHTTK);
}

void Napsualoaidonvi()
{
    openShortList<FrmKhoidonvi>(kLoaidonvi, ListTable::Order::Position, app().DulieuHTTK);
}

void Napsualoaitien()
{
    FrmLoaitien w(QApplication::activeWindow());
    ListTable table{QStringLiteral("loaitien"), QStringLiteral("loaitien")};
    table.order = ListTable::Order::Position;
    table.renumberAfterDelete = true;
    w.setFormKind(QStringLiteral("loaitien"));
    showListEditor(w, app().DulieuHTTK, table, QStringLiteral("select * from loaitien order by matt"), &ds().Dsloaitien,
               QStringLiteral("Bangloaitien"));
}

void Napsuanguoidung()
{
    // With a null recordset and an empty key, nothing is refreshed after this editor closes.
    FrmLoaitien w(QApplication::activeWindow());
    w.setFormKind(QStringLiteral("nguoidung"));
    ListTable table{QStringLiteral("nguoidung"), QStringLiteral("hoten"), QStringLiteral("tentrenmang")};
    table.order = ListTable::Order::None;
    showListEditor(w, app().DulieuHTTK, table, QStringLiteral("select * from nguoidung"), nullptr, QString());
}

void Napsuanganhang()
{
    FrmNganhang w(QApplication::activeWindow());
    ListTable table{QStringLiteral("nganhang"), QStringLiteral("tennganhang")};
    table.templateFlag = false;
    showListEditor(w, app().DulieuHTTK, table, QStringLiteral("select * from nganhang order by matt"), &ds().Dsnganhang,
               QStringLiteral("Bangnganhang"));
}

namespace {
// The parties or units editor of the menu: the whole catalog, no picks.
template <class Window>
void openNameList(QString &remembered, Recordset &shared, const QString &key)
{
    CatalogState &c = catalogs();
    remembered.clear();
    forms().Ketqua4.clear();
    c.Noigoi = QStringLiteral("main");
    {
        // The inner block destroys the window before Noigoi is cleared, so "main" stays set for
        // its whole life, destructor included.
        Window w(QString(), true, QApplication::activeWindow());
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool opened = w.load();
        QApplication::restoreOverrideCursor();
        if (opened)
            w.exec();
        else
            Hienthongbao(kOpenFailed);
    }
    c.Noigoi.clear();
    // Unlike in showListEditor, a failed requery only shows the message and Naplaidanhmuc still
    // runs, as it does after a failed load.
    if (shared.isOpen() && !shared.requery())
        Hienthongbao(kOpenFailed);
    Naplaidanhmuc(key);
}
} // namespace

void Napsuadoituong()
{
    openNameList<FrmDoituong>(catalogs().Nguonchondoituong, ds().Dsdoituong, QStringLiteral("Bangdoituong"));
}

void Napsuaphongban()
{
    openNameList<FrmPhongban>(catalogs().Nguonchonphongban, ds().Dsphongban, QStringLiteral("Bangphongban"));
}

// The handlers ignore the string they are passed.
void installCatalogOpeners()
{
    installNamePickers();
    setCommandOpener(QStringLiteral("mnunganhang"), [](const QString &) { Napsuanganhang(); });
    setCommandOpener(QStringLiteral("mnudoituong"), [](const QString &) { Napsuadoituong(); });
    setCommandOpener(QStringLiteral("mnuphongban"), [](const QString &) { Napsuaphongban(); });
    setCommandOpener(QStringLiteral("mnuchutat"), [](const QString &) { Napsuachutat(); });
    setCommandOpener(QStringLiteral("mnuloaict"), [](const QString &) { Napsualoaict(); });
    setCommandOpener(QStringLiteral("mnuloaitien"), [](const QString &) { Napsualoaitien(); });
    setCommandOpener(QStringLiteral("mnunguoidung"), [](const QString &) { Napsuanguoidung(); });
    installCodeListOpeners();
}
