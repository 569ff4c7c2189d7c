#include "master/Descriptors.h"

namespace rx::master {

namespace {

using K = EditField::Kind;

EditField text(const char* name, const char* column, const char* label) {
  return {QString::fromUtf8(name), QString::fromUtf8(column), QString::fromUtf8(label)};
}

EditField lookup(const char* name, const char* column, const char* label, Lookup list) {
  EditField f = text(name, column, label);
  f.kind = K::Lookup;
  f.lookup = list;
  return f;
}

// The usual check of a typed field: "<name> 不能为空！请重新录入！".
FieldCheck typed(const char* name) {
  const QString n = QString::fromUtf8(name);
  return {n, n + QStringLiteral(" 不能为空！请重新录入！")};
}

FieldCheck other(const char* name, const char* message,
                 FieldCheck::Kind kind = FieldCheck::Kind::Required) {
  return {QString::fromUtf8(name), QString::fromUtf8(message), kind};
}

const char* const kRemarkLabel = "备        注：";

// What every screen names: its class, caption, table, edit group and list statement; its name
// field (focused on 新增 and 修改, and the one field checked, unless the screen says otherwise);
// and the uniqueness test of new rows, whose message is the tested field's name followed by
// " 添加重复！".
Descriptor screen(const char* className, const char* caption, const char* table, const char* group,
                  const char* listSql, const char* nameField, const char* uniqueField,
                  const char* uniqueSql) {
  Descriptor d;
  d.className = QString::fromUtf8(className);
  d.caption = QString::fromUtf8(caption);
  d.table = QString::fromUtf8(table);
  d.groupCaption = QString::fromUtf8(group);
  d.listSql = QString::fromUtf8(listSql);
  d.nameField = d.focusField = QString::fromUtf8(nameField);
  d.uniqueField = QString::fromUtf8(uniqueField);
  d.uniqueSql = QString::fromUtf8(uniqueSql);
  d.uniqueMessage = d.uniqueField + QStringLiteral(" 添加重复！");
  d.checks = {typed(nameField)};
  d.hidden = {QStringLiteral("thePY")};
  return d;
}

Descriptor makeDepartments() {
  Descriptor d = screen("TfrmDepartment", "部门管理", "SDepartment", "部门信息",
                        "select DName as 部门名称,Remark as 备注,thePY from SDepartment",
                        "部门名称", "部门名称", "select * from SDepartment Where DName=?");
  d.fields = {text("部门名称", "DName", "部门名称："), text("备注", "Remark", kRemarkLabel)};
  d.guards = {DeleteGuard{QStringLiteral("select ID from SPerson where DName=?"), d.nameField,
                          false, QString(), QStringLiteral("该 部门 下有 人员 记录，不能删除！")}};
  return d;
}

Descriptor makePersons() {
  Descriptor d =
      screen("TfrmPerson", "人员管理", "SPerson", "人员信息",
             "select theNum as 工号,DName as 部门名称,PName as 人员姓名,theJob as 职务,"
             "thePhone as 联系方式,theIDCard as 身份证号,theAddress as 住址,Remark as 备注,thePY"
             " from SPerson order by DName COLLATE pinyin",
             "人员姓名", "工号", "select * from SPerson Where theNum=?");
  d.focusField = QStringLiteral("工号");
  d.fields = {text("工号", "theNum", "工        号："),
              lookup("部门名称", "DName", "部门名称：", Lookup::Department),
              text("人员姓名", "PName", "姓        名："),
              text("职务", "theJob", "职        务："),
              text("联系方式", "thePhone", "联系方式："),
              text("身份证号", "theIDCard", "身份证号："),
              text("住址", "theAddress", "住        址："),
              text("备注", "Remark", kRemarkLabel)};
  d.checks = {typed("工号"), other("部门名称", "部门名称 不能为空！请选择 部门名称！"),
              typed("人员姓名")};
  d.titleSort = true;
  d.widths = {{QStringLiteral("联系方式"), 160},
              {QStringLiteral("住址"), 160},
              {QStringLiteral("备注"), 160}};
  return d;
}

Descriptor makeStorages() {
  Descriptor d = screen("TfrmStorage", "仓库设置", "SStorage", "仓库信息",
                        "select SName as 仓库名称,Remark as 备注,thePY,ID from SStorage",
                        "仓库名称", "仓库名称", "select * from SStorage Where SName=?");
  d.fields = {text("仓库名称", "SName", "仓库名称："), text("备注", "Remark", kRemarkLabel)};
  // A storage that holds stock cannot go: its stock would vanish without a ledger row. The
  // clerk sees which articles are still there (name, quantity, unit), as entered.
  d.guards = {DeleteGuard{
      QStringLiteral("Select UWare.WCount, UArticle.AName, ' ', UWare.WCount, UArticle.AUnit"
                     " from UWare LEFT JOIN UArticle ON UArticle.ID=UWare.AID"
                     " Where UWare.SID=? order by UWare.ID"),
      kKey, true, d.nameField, QStringLiteral(" 有库存（%1），不能删除！")}};
  // Its stock-book rows (all at zero once the guard let the delete through) go with it; its
  // documents and ledger rows stay.
  d.cascade = {QStringLiteral("DELETE FROM UWare Where SID=?")};
  return d;
}

Descriptor makeMerchants() {
  Descriptor d = screen("TfrmMerchant", "供应商管理", "UMerchant", "供应商信息",
                        "select MName as 商家名称,MPhone as 电话号码,MProson as 联系人,"
                        "MAddress as 地址,Remark as 备注,thePY,ID from UMerchant",
                        "商家名称", "商家名称", "select * from UMerchant Where MName=?");
  d.fields = {text("商家名称", "MName", "商家名称："), text("电话号码", "MPhone", "电话号码："),
              text("联系人", "MProson", "联  系  人："), text("地址", "MAddress", "地        址："),
              text("备注", "Remark", kRemarkLabel)};
  d.widths = {{QStringLiteral("备注"), 260}};
  return d;
}

Descriptor makeArticleTypes() {
  Descriptor d = screen("TfrmAType", "物品分类管理", "UAType", "物品分类信息",
                        "select theName as 分类名称,Remark as 备注,theYJ as 库存预警,"
                        "YJMin as 最低库存,YJMid as 安全库存,YJMax as 最高库存, ID  from UAType",
                        "分类名称", "分类名称", "select * from UAType Where theName=?");
  d.fields = {text("分类名称", "theName", "分类名称："), text("备注", "Remark", kRemarkLabel)};
  // Types carry no pinyin code; their thresholds change only through the threshold dialog.
  d.pinyin = false;
  d.hidden.clear();
  d.thresholdsFromSettings = true;
  d.rereadAfterEdit = true;
  d.thresholdColumns = true;
  return d;
}

Descriptor makeArticles() {
  Descriptor d =
      screen("TfrmArticle_M", "物品管理", "UArticle", "物品信息",
             "select AType as 物品分类, theNum as 物品编码, AName as 物品名称, AStandard as 规格, "
             "AUnit as 单位, APrice as 单价, Remark as 备注, theYJ as 库存预警,YJMin as 最低库存,"
             "YJMid as 安全库存,YJMax as 最高库存, thePY,theDate,ID from UArticle order by id",
             "物品名称", "物品编码", "select * from UArticle Where theNum=?");
  EditField price = text("单价", "APrice", "单        价：");
  price.kind = K::Number;
  d.fields = {lookup("物品分类", "AType", "物品分类：", Lookup::ArticleType),
              text("物品编码", "theNum", "物品编码："),
              text("物品名称", "AName", "物品名称："),
              text("规格", "AStandard", "规        格："),
              text("单位", "AUnit", "单        位："),
              price,
              text("备注", "Remark", kRemarkLabel)};
  // A price that is not a number is refused here; the engine would otherwise store the text.
  d.checks = {typed("物品编码"),
              other("物品分类", "物品分类 不能为空！"),
              typed("物品名称"),
              typed("规格"),
              typed("单位"),
              typed("单价"),
              other("单价", "单价 必须是数字！请重新录入！", FieldCheck::Kind::Number)};
  d.guards = {DeleteGuard{QStringLiteral("Select WCount from UWare Where AID=?"), kKey, true,
                          d.nameField, QStringLiteral(" 有库存，不能删除！")}};
  // Its stock-book rows (all at zero once the guard let the delete through) go with it.
  d.cascade = {QStringLiteral("DELETE FROM UWare Where AID=?")};
  d.stampLoginDate = true;
  d.thresholdsFromSettings = true;
  d.titleSort = true;
  d.thresholdColumns = true;
  d.hidden << QStringLiteral("theDate");
  d.widths = {{QStringLiteral("物品名称"), 180}, {QStringLiteral("单价"), 60}};
  return d;
}

Descriptor makeUsers() {
  Descriptor d = screen("TfrmUser", "用户管理", "SUser", "用户信息",
                        "select UName as 用户名,Remark as 备注,thePY,UPass,ID from SUser"
                        " order by UName COLLATE pinyin",
                        "用户名", "用户名", "select * from SUser Where UName=?");
  d.fields = {text("用户名", "UName", "用  户  名："), text("备注", "Remark", kRemarkLabel)};
  d.hidden << QStringLiteral("UPass");
  // Names are compared ignoring case (the column's collation), also when a user is renamed: two
  // accounts of one name could not be told apart in the login list.
  d.uniqueOnEdit = true;
  d.resetsPassword = true;
  d.guards = {
      DeleteGuard{
          QStringLiteral("select ID from SUser where ID=? and (select count(*) from SUser)=1"),
          kKey, false, QString(), QStringLiteral("用户只有一个了，不能删除！")},
      // Without an account holding the user-management right nobody could give rights again.
      DeleteGuard{
          QStringLiteral("select UID from SLevel S where UID=? and MNum='000' and not exists"
                         " (select 1 from SLevel L inner join SUser U on U.ID=L.UID"
                         " where L.MNum='000' and L.UID<>S.UID)"),
          kKey, false, d.nameField, QStringLiteral(" 是唯一有 用户管理 权限的用户，不能删除！")}};
  // A deleted account's rights go with it: a later account given the same key must not inherit
  // them.
  d.cascade = {QStringLiteral("DELETE FROM SLevel Where UID=?")};
  return d;
}

const std::vector<Descriptor>& all() {
  static const std::vector<Descriptor> d{makeDepartments(), makePersons(),      makeStorages(),
                                         makeMerchants(),   makeArticleTypes(), makeArticles(),
                                         makeUsers()};
  return d;
}

}  // namespace

const Descriptor& departments() { return all()[0]; }
const Descriptor& persons() { return all()[1]; }
const Descriptor& storages() { return all()[2]; }
const Descriptor& merchants() { return all()[3]; }
const Descriptor& articleTypes() { return all()[4]; }
const Descriptor& articles() { return all()[5]; }
const Descriptor& users() { return all()[6]; }

const Descriptor* descriptorFor(const QString& className) {
  for (const Descriptor& d : all())
    if (d.className == className) return &d;
  return nullptr;
}

}  // namespace rx::master
