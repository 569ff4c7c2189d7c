// The other readings of the characters that clerks meet with more than one reading, for the
// search (rx::pinyinReadings()). The one reading rx::pinyinCode() uses comes from PinyinTable.cpp;
// an entry here lists every common reading of its character, that one included or not, toneless,
// "v" for u-umlaut. Characters whose readings differ only in tone are not listed.
#include "data/PinyinPolyphones.h"

namespace rx::pinyintable {

// clang-format off
const char* const kPolyphones =
    "阿a,e 拗ao,niu 扒ba,pa 耙ba,pa 柏bai,bo 膀bang,pang 磅bang,pang 蚌bang,beng 薄bao,bo 剥bao,bo "
    "堡bao,bu,pu 暴bao,pu 曝pu,bao 瀑pu,bao 刨pao,bao 炮pao,bao 臂bi,bei 秘mi,bi 泌mi,bi 辟bi,pi "
    "扁bian,pian 便bian,pian 泊bo,po 伯bo,bai 卜bu,bo 埔pu,bu 藏cang,zang 曾ceng,zeng 参can,shen,cen "
    "差cha,chai,ci 查cha,zha 刹cha,sha 禅chan,shan 颤chan,zhan 长chang,zhang 厂chang,an 嘲chao,zhao "
    "朝chao,zhao 车che,ju 称cheng,chen 乘cheng,sheng 盛sheng,cheng 澄cheng,deng 匙chi,shi "
    "重zhong,chong 仇chou,qiu 臭chou,xiu 畜chu,xu 传chuan,zhuan 幢zhuang,chuang 绰chuo,chao 伺si,ci "
    "攒zan,cuan 撮cuo,zuo 琢zhuo,zuo 大da,dai 单dan,shan,chan 弹dan,tan 沓ta,da 的de,di "
    "调tiao,diao 都du,dou 读du,dou 度du,duo 囤dun,tun 佛fo,fu 脯fu,pu 番fan,pan 蕃fan,bo 冯feng,ping "
    "夹jia,ga 咖ka,ga 盖gai,ge 蛤ha,ge 革ge,ji 合he,ge 给gei,ji 颈jing,geng 句ju,gou 谷gu,yu 贾jia,gu "
    "纶lun,guan 广guang,an 龟gui,jun,qiu 柜gui,ju 扛kang,gang 虾xia,ha 还hai,huan 行xing,hang,heng "
    "巷xiang,hang 吭keng,hang 和he,huo,hu 核he,hu 吓xia,he 会hui,kuai 溃kui,hui 系xi,ji 奇qi,ji 期qi,ji "
    "价jia,jie 将jiang,qiang 降jiang,xiang 强qiang,jiang 角jiao,jue 脚jiao,jue 觉jue,jiao 嚼jiao,jue "
    "侥jiao,yao 校xiao,jiao 解jie,xie 楷kai,jie 劲jin,jing 圈quan,juan 卡ka,qia 壳ke,qiao 隗kui,wei "
    "落luo,la,lao 腊la,xi 乐le,yue 了le,liao 六liu,lu 露lu,lou 偻lou,lv 绿lv,lu 率lv,shuai 抹mo,ma "
    "埋mai,man 蔓man,wan 没mei,mo 缪miao,mou,miu 模mo,mu 乜mie,nie 那na,nei 哪na,nei 呢ne,ni "
    "弄nong,long 疟nve,yao 区qu,ou 胖pang,pan 否fou,pi 屏ping,bing 朴pu,piao,po 栖qi,xi 蹊xi,qi "
    "茄qie,jia 亲qin,qing 覃tan,qin 铅qian,yan 茜qian,xi 乾qian,gan 雀que,qiao 色se,shai 塞sai,se "
    "莎sha,suo 厦sha,xia 杉shan,sha 汤tang,shang 召zhao,shao 折zhe,she 什shen,shi 省sheng,xing "
    "识shi,zhi 石shi,dan 似si,shi 熟shu,shou 属shu,zhu 数shu,shuo 说shuo,shui 宿su,xiu 缩suo,su "
    "拓tuo,ta 尉wei,yu 圩wei,xu 尾wei,yi 削xiao,xue 血xue,xie 咽yan,ye 殷yin,yan 钥yao,yue 叶ye,xie "
    "拽zhuai,ye 熨yun,yu 扎zha,za 轧ya,zha 柞zuo,zha 粘zhan,nian 辗zhan,nian 着zhe,zhao,zhuo "
    "赚zhuan,zuan 椎zhui,chui 卒zu,cu 择ze,zhai 翟zhai,di 恶e,wu 厕ce,si 万wan,mo 尺chi,che";
// clang-format on

}  // namespace rx::pinyintable
