// The help centre's articles: fixed data, in the order the screen lists them.
#include "layouts/panelPage/modules/workspace/helpArticles.h"

namespace korvane {

// Holds the help texts as one read-only table. A row's position is its identity:
// filterHelpArticles() returns positions, and a row inserted in the middle shifts those after it,
// so positions should not be stored beyond the life of the program. Row order also decides the
// order of search results, and the first row of each category decides where helpCategories()
// places it. Shortcuts, limits and screen names in the texts are plain words tied to no setting,
// so a change of behaviour elsewhere needs a matching edit here.
const std::vector<HelpArticle> &helpArticles()
{
    // Built on the first call and kept until the program ends; C++ guarantees that a local static
    // is initialised once, even with several threads. Rows are filled by position: category,
    // title, summary, steps, closing example. Swapping two strings still compiles but changes what
    // is filtered and shown. Repeat a category letter for letter, or it becomes a new one.
    // Neighbouring literals inside one QStringLiteral are joined without a separator, so a split
    // sentence needs its space at the break. The example may be empty; the "Cari" row fills it,
    // with ₺10.000 sold less ₺4.000 collected leaving ₺6.000.
    static const std::vector<HelpArticle> articles = {
        {QStringLiteral("Başlangıç"),
         QStringLiteral("Yeni kurulan bir firma Korvane’ye nereden başlamalı?"),
         QStringLiteral("İlk kurulumda hangi ekranları hangi sırayla kullanacağınızı öğrenin."),
         {
             QStringLiteral("Firma Bilgileri ekranından ticari ve iletişim bilgilerinizi kontrol edin."),
             QStringLiteral("Şube Yönetimi ekranından merkez ve varsa diğer şubeleri oluşturun."),
             QStringLiteral("Cari Hesaplar ekranında müşterilerinizi ve tedarikçilerinizi tanımlayın."),
             QStringLiteral("Stok & Ürün Yönetimi ekranında sattığınız veya satın aldığınız ürünleri kaydedin."),
             QStringLiteral("Depolar ekranında ürünlerin fiziksel olarak bulunduğu depoları kontrol edin."),
             QStringLiteral("Satış için E-Fatura / E-Arşiv, alış için Alış Muhasebesi ekranını kullanın."),
             QStringLiteral("Tahsilat ve ödemeleri ilgili carinin finans ekranından kaydedin."),
             QStringLiteral("Finansal Raporlar ekranını sonuçları izlemek için kullanın."),
         },
         QString()},
        {QStringLiteral("Başlangıç"),
         QStringLiteral("Sol menüyü nasıl kişiselleştirebilirim?"),
         QStringLiteral(
             "Kullanmadığınız modülleri gizleyin, favorilerinizi öne alın ve menü sırasını kendinize göre düzenleyin."),
         {
             QStringLiteral("Sol menüdeki ayar simgesinden Menü Özelleştirme ekranını açın."),
             QStringLiteral(
                 "Sürükleyerek modüllerin sırasını değiştirebilir, yıldız simgesiyle favorilere ekleyebilirsiniz."),
             QStringLiteral("Görmek istemediğiniz modülü kapatabilirsiniz; Ana Sayfa güvenlik nedeniyle menüde kalır."),
             QStringLiteral("Menü kişiselleştirmesi yalnızca görünümü değiştirir. Yetkiniz olmayan bir modülü görünür "
                            "veya erişilebilir hale getirmez."),
             QStringLiteral("Gizlediğiniz erişilebilir modüllere Hızlı İşlem aramasından yine ulaşabilirsiniz."),
         },
         QString()},
        {QStringLiteral("Başlangıç"),
         QStringLiteral("Hızlı İşlem ve “Ne yapmak istiyorsunuz?” nasıl çalışır?"),
         QStringLiteral("ERP terimini bilmeden yapmak istediğiniz işi yazarak doğru modüle ulaşın."),
         {
             QStringLiteral(
                 "Masaüstünde CTRL + K veya macOS üzerinde Command + K ile Hızlı İşlem penceresini açabilirsiniz. "
                 "Tarayıcı bu kısayolu kendi adres çubuğu için ayırırsa ALT + K yedek kısayolunu kullanabilirsiniz."),
             QStringLiteral("Fatura, tahsilat, stok, personel veya rapor gibi kelimelerle arama yapabilirsiniz."),
             QStringLiteral("Ana Sayfadaki Ne yapmak istiyorsunuz alanı aynı aramayı iş hedeflerine göre hazırlar."),
             QStringLiteral(
                 "Hızlı İşlem yalnızca mevcut kullanıcı yetkileriniz kapsamında erişebildiğiniz ekranları gösterir."),
         },
         QString()},
        {QStringLiteral("Başlangıç"),
         QStringLiteral("Klavye ile daha hızlı nasıl çalışırım?"),
         QStringLiteral("Giriş ekranı ve panelde mouse kullanmadan daha hızlı ilerleyin."),
         {
             QStringLiteral(
                 "Giriş ve kayıt formlarında Tab ile bir sonraki alana, Shift + Tab ile önceki alana geçebilirsiniz."),
             QStringLiteral("Giriş ekranında şifre alanındayken Enter doğrudan Giriş Yap işlemini çalıştırır."),
             QStringLiteral("Kayıt ekranında son şifre alanındayken Enter Hesabı Oluştur işlemini çalıştırır."),
             QStringLiteral("Şifremi Unuttum penceresinde e-posta alanındayken Enter bağlantı gönderimini başlatır."),
             QStringLiteral("Panelde CTRL + K / Command + K, tarayıcı engellerse ALT + K ile Hızlı İşlem açılır. "
                            "Aramada Enter ilk sonucu açar."),
             QStringLiteral("F1 Yardım & Öğrenme Merkezi ekranına gider."),
         },
         QString()},
        {QStringLiteral("Başlangıç"),
         QStringLiteral("Ana sayfayı nasıl kişiselleştirebilirim?"),
         QStringLiteral("Dashboard üzerinde yalnızca sizin için önemli bölümleri görünür bırakın."),
         {
             QStringLiteral("Ana Sayfa başlığındaki düzenleme simgesinden Ana Sayfayı Özelleştir penceresini açın."),
             QStringLiteral("İlk Kurulum, hedefler, temel göstergeler, finansal özet, fatura analizi, son "
                            "kullanılanlar ve hızlı erişim bölümlerini ayrı ayrı açıp kapatabilirsiniz."),
             QStringLiteral("Tercihler kullanıcıya özel olarak cihazda saklanır ve firma yetkilerini değiştirmez."),
             QStringLiteral("Son Kullanılanlar alanı yakın zamanda açtığınız erişilebilir modülleri ve cari, ürün, "
                            "fatura, personel, iş emri gibi kayıtları hatırlar."),
             QStringLiteral("Varsayılana Dön ile bütün dashboard bölümlerini tekrar görünür yapabilirsiniz."),
         },
         QString()},
        {QStringLiteral("Başlangıç"),
         QStringLiteral("Akıllı tabloları nasıl kullanırım?"),
         QStringLiteral("Yoğun ERP listelerinde arama, sıralama, kolon düzeni ve sağ tık işlemlerini kullanın."),
         {
             QStringLiteral("Cari, ürün, fatura, personel, iş emri, banka hareketi ve işlem geçmişi gibi yoğun "
                            "listelerde tablo üstündeki arama yüklü kayıtlar içinde anlık arama yapar."),
             QStringLiteral("Kolon başlığına tıklayarak sıralamayı artan/azalan değiştirebilir; filtre simgesinden "
                            "uygun kolonlara hızlı filtre uygulayabilirsiniz."),
             QStringLiteral("Kolon ayarlarından istemediğiniz alanları gizleyebilir ve kolon sırasını kullanıcıya özel "
                            "kaydedebilirsiniz."),
             QStringLiteral("Kompakt görünüm daha fazla satırı aynı anda gösterir; Rahat görünüm daha geniş satır "
                            "yüksekliği kullanır."),
             QStringLiteral("Masaüstünde satıra sağ tıklayarak açma, düzenleme veya satırı panoya kopyalama "
                            "işlemlerine erişebilirsiniz."),
         },
         QString()},
        {QStringLiteral("Başlangıç"),
         QStringLiteral("Global arama ile firma kayıtlarını nasıl bulurum?"),
         QStringLiteral("Command/CTRL + K ile modüllerin yanında gerçek cari, ürün, fatura, personel ve iş emri "
                        "kayıtlarını arayın."),
         {
             QStringLiteral("CTRL + K, Command + K veya ALT + K ile Korvane Hızlı Arama penceresini açın."),
             QStringLiteral("En az iki karakter yazıldığında yalnız yetkiniz bulunan kayıt türleri mevcut backend "
                            "liste endpointleri üzerinden aranır."),
             QStringLiteral("Cari adı, ürün kodu/barkodu, fatura numarası, personel adı/no veya iş emri kodu ile arama "
                            "yapabilirsiniz."),
             QStringLiteral("Bir kayıt sonucunu açtığınızda Korvane ilgili modüle gider ve kaydı Son Açılan Kayıtlar "
                            "listesinde hatırlar."),
             QStringLiteral("Arama yeni bir backend endpointi kullanmaz; mevcut yetki kontrolleri aynen geçerlidir."),
         },
         QString()},
        {QStringLiteral("Cari"),
         QStringLiteral("Cari hesap nedir?"),
         QStringLiteral(
             "Bir müşteri, tedarikçi veya hem müşteri hem tedarikçi ile olan parasal ilişkinizi temsil eder."),
         {
             QStringLiteral("Satış yaptığınız müşteri için oluşan borç/alacak hareketleri cari hesaba işlenir."),
             QStringLiteral("Tedarikçiden yaptığınız alışlar cari borcunuzu oluşturur."),
             QStringLiteral("Tahsilat müşteriden aldığınız parayı, ödeme ise tedarikçiye veya cariye verdiğiniz parayı "
                            "ifade eder."),
             QStringLiteral("Ekstre, seçilen tarih aralığındaki cari hareketlerin kronolojik dökümüdür."),
         },
         QStringLiteral(
             "Örnek: Müşteriye ₺10.000 satış yaptınız ve ₺4.000 tahsil ettiniz. Kalan cari alacağınız ₺6.000 olur.")},
        {QStringLiteral("Satış"),
         QStringLiteral("Teklif, Proforma ve Fatura arasındaki fark nedir?"),
         QStringLiteral("Satış sürecinin üç farklı aşamasını birbirinden ayırın."),
         {
             QStringLiteral(
                 "Teklif, müşteriye sunduğunuz ticari öneridir; tek başına muhasebe veya stok hareketi oluşturmaz."),
             QStringLiteral("Proforma, bilgi amaçlı ön fatura niteliğindedir; gerçek e-belge değildir."),
             QStringLiteral("Fatura, satışın resmi ticari belgesidir."),
             QStringLiteral(
                 "Korvane’de teklif veya proforma uygun olduğunda satış faturası taslağına dönüştürülebilir."),
         },
         QString()},
        {QStringLiteral("E-Belge"),
         QStringLiteral("E-Fatura ve E-Arşiv ne zaman kullanılır?"),
         QStringLiteral("Belge türlerinin temel farkını son kullanıcı diliyle öğrenin."),
         {
             QStringLiteral("E-Fatura, e-fatura sistemine kayıtlı alıcılar arasındaki elektronik faturadır."),
             QStringLiteral("E-Arşiv, e-fatura kapsamı dışındaki alıcılara düzenlenen elektronik faturadır."),
             QStringLiteral("Korvane önce taslak oluşturur; kullanıcı onayı olmadan MYS AltYapı Sağlayıcıya gerçek "
                            "gönderim başlatılmaz."),
             QStringLiteral("İşletme kayıtlarına alma ile MYS AltYapı Sağlayıcıya gönderme iki ayrı işlemdir."),
         },
         QString()},
        {QStringLiteral("E-Belge"),
         QStringLiteral("E-İrsaliye nedir?"),
         QStringLiteral("Malın fiziksel sevki sırasında kullanılan elektronik sevk belgesidir."),
         {
             QStringLiteral("İrsaliye satırları sevk edilen ürün ve miktarı gösterir."),
             QStringLiteral("Stok çıkışı ile e-belge gönderimi ayrı adımlardır."),
             QStringLiteral("Yanlış kayıt silinmek yerine uygun işlemle stok etkisi geri alınır."),
         },
         QString()},
        {QStringLiteral("Stok"),
         QStringLiteral("Mevcut, rezerve ve kullanılabilir stok ne demek?"),
         QStringLiteral("Depo stok kartlarındaki üç temel miktarı anlayın."),
         {
             QStringLiteral("Mevcut stok, depoda kayıtlı toplam miktardır."),
             QStringLiteral("Rezerve stok, başka süreçler için ayrılmış ve serbestçe kullanılamayan miktardır."),
             QStringLiteral(
                 "Kullanılabilir stok, yeni satış veya operasyonlarda gerçekten kullanılabilecek miktardır."),
             QStringLiteral(
                 "Depolar arası transfer toplam şirket stokunu değiştirmez; miktarı bir depodan diğerine taşır."),
         },
         QString()},
        {QStringLiteral("Üretim"),
         QStringLiteral("Ürün reçetesi (BOM) nedir?"),
         QStringLiteral("Bir mamulü üretmek için gereken malzemeleri ve miktarları tarif eder."),
         {
             QStringLiteral("Reçeteyi kaydetmek tek başına stok üretimi yapmaz."),
             QStringLiteral("Reçete, üretim/iş emri sırasında hangi malzemelerin tüketileceğini planlar."),
             QStringLiteral("Fire oranı, üretim sırasında beklenen ek malzeme ihtiyacını hesaba katar."),
         },
         QString()},
        {QStringLiteral("Muhasebe"),
         QStringLiteral("Yevmiye kaydı nedir?"),
         QStringLiteral("Muhasebe işlemlerinin borç ve alacak taraflarıyla kaydedildiği temel kayıttır."),
         {
             QStringLiteral("Her yevmiye kaydında toplam borç ile toplam alacak birbirine eşit olmalıdır."),
             QStringLiteral("Satış, alış, tahsilat ve ödeme gibi işlemler uygun muhasebe hesaplarına yansır."),
             QStringLiteral("Yanlış kayıt çoğu durumda silinmez; ters kayıtla etkisi geri alınır ve geçmiş korunur."),
         },
         QString()},
        {QStringLiteral("Muhasebe"),
         QStringLiteral("Mizan nedir?"),
         QStringLiteral("Muhasebe hesaplarının borç, alacak ve bakiye toplamlarını tek tabloda gösterir."),
         {
             QStringLiteral("Mizan, muhasebe kayıtlarının genel dengesini kontrol etmek için kullanılır."),
             QStringLiteral("Toplam borç ve toplam alacak eşit olmalıdır."),
             QStringLiteral("Firma sahibi günlük kullanmak zorunda değildir; mali müşavir kontrolünde sık kullanılan "
                            "raporlardandır."),
         },
         QString()},
        {QStringLiteral("Muhasebe"),
         QStringLiteral("Büyük Defter nedir?"),
         QStringLiteral("Tek bir muhasebe hesabının tüm hareketlerini tarih sırasıyla gösterir."),
         {
             QStringLiteral("Mizan bütün hesapları özetler; Büyük Defter seçtiğiniz bir hesabın ayrıntısına iner."),
             QStringLiteral(
                 "Örneğin 120 Alıcılar hesabını seçerseniz o muhasebe hesabını etkileyen hareketleri görürsünüz."),
             QStringLiteral("Bu ekran daha çok muhasebeci ve mali müşavirler içindir."),
         },
         QString()},
        {QStringLiteral("Muhasebe"),
         QStringLiteral("Bilanço ve Kâr / Zarar ne anlatır?"),
         QStringLiteral("Firmanın mali durumunu ve dönem performansını iki farklı açıdan gösterir."),
         {
             QStringLiteral("Bilanço, belirli bir tarihte varlıklarınızı, borçlarınızı ve özkaynağınızı gösterir."),
             QStringLiteral("Kâr / Zarar raporu, belirli dönemdeki gelir ve giderlerin sonucunu gösterir."),
             QStringLiteral(
                 "Bilanço denkleminde varlıklar; yükümlülükler, özkaynak ve dönem sonucu ile dengede olmalıdır."),
         },
         QString()},
        {QStringLiteral("Alış"),
         QStringLiteral("Alış Muhasebesi ne yapar?"),
         QStringLiteral("Tedarikçiden gelen alış belgesinin stok, cari ve muhasebe etkisini yönetir."),
         {
             QStringLiteral("Taslak oluşturmak henüz gerçek stok veya muhasebe hareketi oluşturmaz."),
             QStringLiteral("İşletme kayıtlarına alındığında tedarikçi borcu ve muhasebe kaydı oluşur."),
             QStringLiteral("Stoklu ürünlerde seçilen depoya stok girişi yapılır."),
             QStringLiteral("Geri alma işlemi ilk kaydı silmez; ters etkiler oluşturarak geçmişi korur."),
         },
         QString()},
        {QStringLiteral("Perakende"),
         QStringLiteral("POS satışı Korvane’de ne yapar?"),
         QStringLiteral("Perakende satışın ödeme, stok ve muhasebe etkisini tek işlemde oluşturur."),
         {
             QStringLiteral("POS terminali belirli bir depo ile çalışır."),
             QStringLiteral("Satış tamamlandığında ürünler terminalin deposundan düşer."),
             QStringLiteral("Ödeme toplamı satış toplamına eşit olmalıdır."),
             QStringLiteral("Satış iptal edilirse stok ve muhasebe etkileri ters kayıtla geri alınır."),
         },
         QString()},
        {QStringLiteral("Ticaret"),
         QStringLiteral("Pazaryeri Yönetimi ne yapar?"),
         QStringLiteral("Harici satış kanallarından gelen siparişleri Korvane kayıtlarıyla ilişkilendirir."),
         {
             QStringLiteral("Pazaryeri bağlantısı, siparişin hangi satış kanalından geldiğini tanımlar."),
             QStringLiteral("Sipariş içe aktarırken satırı Korvane ürün kartına bağlayabilir veya harici ürün "
                            "bilgisiyle kaydedebilirsiniz."),
             QStringLiteral(
                 "Aynı harici sipariş numarası ikinci kez içe aktarılırsa Korvane ikinci bir kayıt oluşturmaz."),
             QStringLiteral("Uygun sipariş satış faturası taslağına dönüştürülebilir."),
         },
         QString()},
        {QStringLiteral("Ticaret"),
         QStringLiteral("B2B bayi siparişi nedir?"),
         QStringLiteral("Bayi veya kurumsal müşterilere özel fiyat ve minimum miktarlarla sipariş alma sürecidir."),
         {
             QStringLiteral("Katalog, bayiye hangi ürünün hangi fiyat ve minimum miktarla satılacağını belirler."),
             QStringLiteral("B2B müşteri kaydı gerçek cari hesabıyla bağlantılıdır."),
             QStringLiteral("Korvane’de oluşturulan yeni bayi siparişi taslak olarak kaydedilir."),
             QStringLiteral("Mevcut sürümde yeni bayi siparişi taslak olarak oluşturulur; daha önce onaylanmış bir "
                            "sipariş varsa satış teklifine dönüştürülebilir."),
         },
         QString()},
        {QStringLiteral("Üretim"),
         QStringLiteral("İş emri ne işe yarar?"),
         QStringLiteral("Bir mamulün ne kadar, hangi depoda ve hangi üretim adımlarıyla üretileceğini planlar."),
         {
             QStringLiteral("İş emri oluşturmak tek başına stok değiştirmez; önce üretim planı oluşur."),
             QStringLiteral("Üretim başlatıldığında operasyon adımları takip edilebilir."),
             QStringLiteral("Üretimi Stoka İşle adımı mamul stoğunu artırır ve girilen malzemeleri stoktan düşer."),
             QStringLiteral("Final kayıt seçilirse iş emri Tamamlandı durumuna geçer."),
         },
         QString()},
        {QStringLiteral("Üretim"),
         QStringLiteral("Fire ve sarf arasındaki fark nedir?"),
         QStringLiteral("İkisi de stoktan düşer ancak kullanım nedeni farklıdır."),
         {
             QStringLiteral("Sarf, üretimde veya işletmede bilinçli olarak tüketilen malzemedir."),
             QStringLiteral("Fire, üretim sürecinde kayıp, kesim artığı veya kullanılamaz hale gelen miktardır."),
             QStringLiteral("Korvane her iki kaydı da gerçek stok hareketi olarak kaydeder."),
             QStringLiteral("Yanlış kayıt silinmez; geri alma işlemi ters stok hareketi oluşturur."),
         },
         QString()},
        {QStringLiteral("Üretim"),
         QStringLiteral("Fason üretim nedir?"),
         QStringLiteral(
             "Kendi malzemenizi veya siparişinizi dışarıdaki bir tedarikçiye işlettirdiğiniz üretim sürecidir."),
         {
             QStringLiteral("Malzeme Gönder adımı kaynak depodan gerçek stok çıkışı oluşturur."),
             QStringLiteral("Ürün Kabul Et adımı fason çıktısını hedef depoya gerçek stok girişi olarak kaydeder."),
             QStringLiteral("Beklenen ve alınan miktarlar ayrı ayrı izlenir; kısmi kabul yapılabilir."),
         },
         QString()},
        {QStringLiteral("Üretim"),
         QStringLiteral("Kalite kontrol kaydı nasıl çalışır?"),
         QStringLiteral(
             "Ürünün veya üretim sürecinin belirlenen kontrol maddelerine göre kabul/red sonucunu kayıt altına alır."),
         {
             QStringLiteral("Kontrol önce taslak olarak hazırlanır, sonra başlatılır."),
             QStringLiteral("Numune miktarı içinden kabul ve red miktarları girilir."),
             QStringLiteral("Onay, red veya şartlı onay sonucu geçmişiyle birlikte saklanır."),
             QStringLiteral(
                 "Kalite kontrol tek başına stok değiştirmez; üretim ve depo süreçlerini doğrulayan kayıt katmanıdır."),
         },
         QString()},
        {QStringLiteral("İnsan Kaynakları"),
         QStringLiteral("PDKS neyi takip eder?"),
         QStringLiteral("Personelin işe giriş ve çıkış zamanlarını, günlük çalışma süresini ve fazla mesai bilgisini "
                        "kayıt altına alır."),
         {
             QStringLiteral("Personel kartı, çalışanı Korvane içindeki İK işlemlerine bağlayan temel kayıttır."),
             QStringLiteral("İşe Giriş ve İşten Çıkış kayıtları aynı gün içindeki çalışma süresini oluşturur."),
             QStringLiteral("Mevcut backend günlük 8 saatin üzerindeki süreyi fazla mesai dakikası olarak hesaplar."),
             QStringLiteral("Bu kayıt bordro veya yasal ücret hesabının yerine geçmez; bordro süreci mali müşavir/İK "
                            "mevzuatıyla ayrıca değerlendirilmelidir."),
         },
         QString()},
        {QStringLiteral("İnsan Kaynakları"),
         QStringLiteral("Avans ve masraf arasındaki fark nedir?"),
         QStringLiteral(
             "Avans personele önceden verilen para, masraf ise personelin şirket adına yaptığı harcama talebidir."),
         {
             QStringLiteral("Avans taslağı önce onaya gönderilir; onaydan sonra ödeme yapılabilir."),
             QStringLiteral("Masraf kaydında kategori ve açıklama, harcamanın neden yapıldığını gösterir."),
             QStringLiteral("Ödendi Olarak İşle adımı gerçek muhasebe kaydı oluşturur."),
             QStringLiteral(
                 "Yanlış ödeme silinmez; Ödeme Etkisini Geri Al işlemi ters muhasebe kaydıyla geçmişi korur."),
         },
         QString()},
        {QStringLiteral("İnsan Kaynakları"),
         QStringLiteral("Prim, komisyon ve performans nasıl ayrılır?"),
         QStringLiteral(
             "Performans puanı değerlendirme bilgisidir; prim/komisyon ise personele ödenecek parasal hakediştir."),
         {
             QStringLiteral("Performans kaydı 0–100 arasında dönemsel bir puan ve değerlendirme notu tutar."),
             QStringLiteral("Prim/komisyon kaydı onaylandığında muhasebede personele borç tahakkuku oluşur."),
             QStringLiteral("Ödeme adımı nakit veya banka hesabı üzerinden gerçek muhasebe etkisi oluşturur."),
             QStringLiteral("Performans puanı tek başına otomatik prim tutarı üretmez; şirketin kendi prim kuralı "
                            "ayrıca uygulanmalıdır."),
         },
         QString()},
        {QStringLiteral("Finans"),
         QStringLiteral("Açık Bankacılık ne yapar?"),
         QStringLiteral("Banka hesap ve hareketlerini Korvane içindeki cari ve muhasebe kayıtlarıyla ilişkilendirir."),
         {
             QStringLiteral("Banka hesabındaki para giriş ve çıkışları ayrı hareket olarak izlenir."),
             QStringLiteral("Bir banka hareketini cari ile eşleştirdiğinizde Korvane ilgili tahsilat/ödeme ve muhasebe "
                            "kaydını oluşturur."),
             QStringLiteral(
                 "Eşleştirme yanlışsa kayıt silinmez; geri alma işlemi ters kayıtla finansal etkiyi geri çevirir."),
             QStringLiteral("MYS AltYapı Sağlayıcı senkronizasyonu yalnız banka hareketlerini Korvane’ye getirir; kör "
                            "şekilde cari eşleştirmesi yapmaz."),
         },
         QString()},
        {QStringLiteral("Bildirim"),
         QStringLiteral("SMS ve uygulama bildirimleri nasıl çalışır?"),
         QStringLiteral("Müşteri/personel iletişimi için SMS şablonları ve Korvane içi bildirim kayıtlarını yönetir."),
         {
             QStringLiteral("SMS şablonu, sık kullanılan mesaj metnini tekrar tekrar yazmayı önler."),
             QStringLiteral("Şablon mesajında @ yazdığınızda @ad, @firmaAdi, @cariUnvan, @bakiye ve benzeri "
                            "kullanılabilir değişkenleri seçebilirsiniz."),
             QStringLiteral("Şablon oluştururken canlı önizleme gösterilir; gönderim sırasında şablonda kullanılan "
                            "değişkenler ayrı alanlar halinde doldurulur."),
             QStringLiteral("Cari seçildiğinde uygun olduğunda cari ünvanı, telefon ve güncel bakiye gibi alanlar "
                            "mevcut Korvane verilerinden otomatik hazırlanır."),
             QStringLiteral("Gerçek SMS sağlayıcısı sunucu tarafında yapılandırılır; uygulama sağlayıcı anahtarlarını "
                            "son kullanıcıya göstermez."),
             QStringLiteral("Toplu SMS hedefleme ve kişi bazlı otomatik değişken doldurma backend toplu gönderim "
                            "altyapısı gerektirir; mevcut tekil SMS akışı bunu taklit etmez."),
             QStringLiteral(
                 "Uygulama içi bildirim SMS değildir; Korvane panelinde kullanıcıya gösterilen bildirimdir."),
         },
         QString()},
        {QStringLiteral("Tahsilat"),
         QStringLiteral("Sanal POS tahsilatı ne yapar?"),
         QStringLiteral("Online ödeme sağlayıcısı üzerinden tahsilat kaydı ve başarılı ödeme sonrası cari/muhasebe "
                        "etkisini yönetir."),
         {
             QStringLiteral("Korvane kart numarası, CVV veya son kullanma tarihi saklamaz."),
             QStringLiteral("Online tahsilat kaydı oluşturmak tek başına gerçek kart çekimi yapmaz; sağlayıcıya "
                            "gönderim ayrıca onaylanır."),
             QStringLiteral("Başarılı ödeme cariye bağlandıysa tahsilat ve muhasebe kaydı oluşturur."),
             QStringLiteral(
                 "İade başarılı olursa provider sonucu ile birlikte cari ve muhasebe ters etkileri oluşturulur."),
         },
         QString()},
        {QStringLiteral("Sistem"),
         QStringLiteral("Veri yedekleme nasıl çalışır?"),
         QStringLiteral(
             "Firma verilerini sunucu tarafında şifreli yedek dosyasına dönüştürür ve saklama hedefini yönetir."),
         {
             QStringLiteral("Yedek hedefi Korvane sunucusu veya S3 uyumlu bir bulut depolama olabilir."),
             QStringLiteral("Saatlik, günlük veya haftalık otomatik yedek planı oluşturulabilir."),
             QStringLiteral(
                 "Gerçek yedekleme sunucu tarafında asenkron çalışır; durum Yedek Geçmişi ekranından izlenir."),
             QStringLiteral("Mevcut frozen backend doğrudan geri yükleme komutu yayınlamaz; ayrı ortamda yapılan "
                            "kurtarma testinin sonucu Korvane’ye kaydedilebilir."),
         },
         QString()},
        {QStringLiteral("Sistem"),
         QStringLiteral("İşlem Geçmişi neden önemlidir?"),
         QStringLiteral("Kim, ne zaman, hangi kayıt üzerinde hangi işlemi yaptı sorusuna denetim izi sağlar."),
         {
             QStringLiteral(
                 "İşlem Geçmişi ticari kayıtların kendisi değil, o kayıtlarda yapılan işlemlerin denetim izidir."),
             QStringLiteral("Kullanıcı, işlem türü, kayıt türü ve tarih bilgileriyle geçmiş araştırılabilir."),
             QStringLiteral(
                 "Geri alma işlemleri de geçmişte ayrıca görünür; böylece bir kaydın neden değiştiği izlenebilir."),
         },
         QString()},
        {QStringLiteral("Yetki"),
         QStringLiteral("Firma kullanıcıları ve yetkiler nasıl çalışır?"),
         QStringLiteral("Her kullanıcı sadece firma sahibinin verdiği erişimleri görür."),
         {
             QStringLiteral("Rol, kullanıcının hangi işlemleri yapabileceğini belirler."),
             QStringLiteral("Şube erişimi, kullanıcının hangi şubelerin verilerini görebileceğini sınırlar."),
         },
         QString()},
    };
    // Returning a reference is valid because the table is static and outlives the call. Callers
    // can bind to it without copying the texts, and since the vector is const, references to
    // single articles and the positions handed out by the filter stay good for the whole run.
    return articles;
}

} // namespace korvane
