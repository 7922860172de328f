<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>AiSetupNotice</name>
    <message>
        <source>AI service not set up</source>
        <translation>KI-Dienst nicht eingerichtet</translation>
    </message>
    <message>
        <source>Velloria has no address for its AI service yet. Set the gateway&apos;s address in Preferences, then try again.</source>
        <translation>Velloria kennt noch keine Adresse für seinen KI-Dienst. Trag die Adresse des Gateways in den Voreinstellungen ein und versuch es dann noch einmal.</translation>
    </message>
    <message>
        <source>Open Preferences</source>
        <translation>Voreinstellungen öffnen</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Nicht jetzt</translation>
    </message>
</context>
<context>
    <name>AssetBase</name>
    <message>
        <source>The content-server address &quot;%1&quot; is refused: %2 %3</source>
        <translation>Die Adresse des Inhalteservers „%1“ wird abgelehnt: %2 %3</translation>
    </message>
    <message>
        <source>The content-server address (assetBaseUrl) is not set. </source>
        <translation>Die Adresse des Inhalteservers (assetBaseUrl) ist nicht gesetzt. </translation>
    </message>
    <message>
        <source>Only https:// addresses, http:// addresses on this computer (localhost, 127.0.0.0/8, ::1) and file:// folders are accepted.</source>
        <translation>Nur https://-Adressen, http://-Adressen auf diesem Computer (localhost, 127.0.0.0/8, ::1) und file://-Ordner werden angenommen.</translation>
    </message>
    <message>
        <source>it is not a full, valid address.</source>
        <translation>Das ist keine vollständige, gültige Adresse.</translation>
    </message>
    <message>
        <source>it has a query or a fragment (&quot;?&quot; or &quot;#&quot;).</source>
        <translation>Die Adresse enthält eine Abfrage oder einen Anker („?“ oder „#“).</translation>
    </message>
    <message>
        <source>it names no server.</source>
        <translation>Die Adresse nennt keinen Server.</translation>
    </message>
    <message>
        <source>plain http:// is only allowed on this computer.</source>
        <translation>Einfaches http:// ist nur auf diesem Computer erlaubt.</translation>
    </message>
    <message>
        <source>a file:// address must name a folder on this computer by its full path.</source>
        <translation>Eine file://-Adresse muss einen Ordner auf diesem Computer mit vollem Pfad nennen.</translation>
    </message>
    <message>
        <source>the scheme &quot;%1&quot; is not supported.</source>
        <translation>Das Schema „%1“ wird nicht unterstützt.</translation>
    </message>
</context>
<context>
    <name>AssistantStyle</name>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
</context>
<context>
    <name>CanvasAccessible</name>
    <message>
        <source>Background</source>
        <translation>Hintergrund</translation>
    </message>
    <message>
        <source>Text: %1</source>
        <translation>Text: %1</translation>
    </message>
    <message>
        <source>Picture</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>Card</source>
        <translation>Karte</translation>
    </message>
</context>
<context>
    <name>CardFileMessages</name>
    <message>
        <source>The card file is larger than 64 MB.</source>
        <translation>Die Kartendatei ist größer als 64 MB.</translation>
    </message>
    <message>
        <source>The file is not a Velloria card.</source>
        <translation>Die Datei ist keine Velloria-Karte.</translation>
    </message>
    <message>
        <source>This card was made with a newer version of Velloria (format version %1). Update Velloria to open it.</source>
        <translation>Diese Karte wurde mit einer neueren Version von Velloria erstellt (Formatversion %1). Aktualisiere Velloria, um sie zu öffnen.</translation>
    </message>
    <message>
        <source>it is not valid JSON</source>
        <translation>sie ist kein gültiges JSON</translation>
    </message>
    <message>
        <source>The card file %1 cannot be opened.</source>
        <translation>Die Kartendatei %1 kann nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>%1 is not a card file: it is not a regular file.</source>
        <translation>%1 ist keine Kartendatei: Es ist keine normale Datei.</translation>
    </message>
    <message>
        <source>The card file %1 cannot be read.</source>
        <translation>Die Kartendatei %1 kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The card file cannot be opened: %1 is too large (%2 x %3 pixels).</source>
        <translation>Die Kartendatei kann nicht geöffnet werden: %1 ist zu groß (%2 x %3 Pixel).</translation>
    </message>
    <message>
        <source>The card file is damaged: %1.</source>
        <translation>Die Kartendatei ist beschädigt: %1.</translation>
    </message>
    <message>
        <source>%1 has no %2</source>
        <translation>%1 hat kein Feld %2</translation>
    </message>
    <message>
        <source>%1 has an invalid %2</source>
        <translation>%1 hat einen ungültigen Wert in %2</translation>
    </message>
    <message>
        <source>%1 has a negative %2</source>
        <translation>%1 hat einen negativen Wert in %2</translation>
    </message>
    <message>
        <source>%1 has a number too large in its %2</source>
        <translation>%1 hat eine zu große Zahl in %2</translation>
    </message>
    <message>
        <source>%1 is not an object</source>
        <translation>%1 ist kein Objekt</translation>
    </message>
    <message>
        <source>%1 has an opacity outside 0 to 1</source>
        <translation>%1 hat eine Deckkraft außerhalb von 0 bis 1</translation>
    </message>
    <message>
        <source>the card has more than %1 elements</source>
        <translation>die Karte hat mehr als %1 Elemente</translation>
    </message>
    <message>
        <source>%1 has the id of an earlier element</source>
        <translation>%1 hat die ID eines früheren Elements</translation>
    </message>
    <message>
        <source>%1 has an id above the card&apos;s lastElementId</source>
        <translation>%1 hat eine ID über der lastElementId der Karte</translation>
    </message>
    <message>
        <source>%1 is not a PNG or JPEG picture</source>
        <translation>%1 ist kein PNG- oder JPEG-Bild</translation>
    </message>
    <message>
        <source>%1 is not valid base64</source>
        <translation>%1 ist kein gültiges Base64</translation>
    </message>
    <message>
        <source>%1 cannot be decoded</source>
        <translation>%1 kann nicht dekodiert werden</translation>
    </message>
    <message>
        <source>the card</source>
        <translation>die Karte</translation>
    </message>
    <message>
        <source>the template</source>
        <translation>die Vorlage</translation>
    </message>
    <message>
        <source>the background</source>
        <translation>der Hintergrund</translation>
    </message>
    <message>
        <source>element %1</source>
        <translation>Element %1</translation>
    </message>
    <message>
        <source>the picture of %1</source>
        <translation>das Bild von %1</translation>
    </message>
</context>
<context>
    <name>CardOpener</name>
    <message>
        <source>Could not open the card</source>
        <translation>Die Karte konnte nicht geöffnet werden</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>CardStore</name>
    <message>
        <source>&quot;%1&quot; is not the id of a card</source>
        <translation>„%1“ ist nicht die ID einer Karte</translation>
    </message>
    <message>
        <source>A card needs a title</source>
        <translation>Eine Karte braucht einen Titel</translation>
    </message>
</context>
<context>
    <name>Catalog</name>
    <message>
        <source>Invitations</source>
        <translation>Einladungen</translation>
    </message>
    <message>
        <source>Birthday</source>
        <translation>Geburtstag</translation>
    </message>
    <message>
        <source>Wedding</source>
        <translation>Hochzeit</translation>
    </message>
    <message>
        <source>Baby Shower</source>
        <translation>Babyparty</translation>
    </message>
    <message>
        <source>Save the Date</source>
        <translation>Save the Date</translation>
    </message>
    <message>
        <source>Graduation</source>
        <translation>Abschluss</translation>
    </message>
    <message>
        <source>Pool Party</source>
        <translation>Poolparty</translation>
    </message>
    <message>
        <source>Holiday Party</source>
        <translation>Weihnachtsfeier</translation>
    </message>
    <message>
        <source>Anniversary</source>
        <translation>Jahrestag</translation>
    </message>
    <message>
        <source>Engagement</source>
        <translation>Verlobung</translation>
    </message>
    <message>
        <source>Kids&apos; Party</source>
        <translation>Kindergeburtstag</translation>
    </message>
    <message>
        <source>Halloween</source>
        <translation>Halloween</translation>
    </message>
    <message>
        <source>Dinner Party</source>
        <translation>Dinnerparty</translation>
    </message>
    <message>
        <source>New Year&apos;s Eve</source>
        <translation>Silvester</translation>
    </message>
    <message>
        <source>Retirement</source>
        <translation>Ruhestand</translation>
    </message>
    <message>
        <source>Housewarming</source>
        <translation>Einweihungsparty</translation>
    </message>
</context>
<context>
    <name>ChatBotDataModal</name>
    <message>
        <source>Wait please...</source>
        <translation>Bitte warten...</translation>
    </message>
</context>
<context>
    <name>ChatStreamChunk</name>
    <message>
        <source>The chat service sent an event that could not be read: %1</source>
        <translation>Der Chatdienst hat ein Ereignis gesendet, das nicht gelesen werden konnte: %1</translation>
    </message>
</context>
<context>
    <name>DialogShareSheet</name>
    <message>
        <source>Could not create %1.</source>
        <translation>%1 konnte nicht angelegt werden.</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Teilen</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Save As…</source>
        <translation>Speichern unter…</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>E-mail</source>
        <translation>E-Mail</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Speichern unter</translation>
    </message>
</context>
<context>
    <name>DialogStoreReview</name>
    <message>
        <source>Enjoying Velloria?</source>
        <translation>Gefällt dir Velloria?</translation>
    </message>
    <message>
        <source>Tap a star to rate it.</source>
        <translation>Tippe auf einen Stern, um zu bewerten.</translation>
    </message>
    <message numerus="yes">
        <source>%n star(s)</source>
        <translation>
            <numerusform>%n Stern</numerusform>
            <numerusform>%n Sterne</numerusform>
        </translation>
    </message>
    <message>
        <source>Not Now</source>
        <translation>Nicht jetzt</translation>
    </message>
</context>
<context>
    <name>GuestCards</name>
    <message>
        <source>The guest list has no column for: %1.</source>
        <translation>Die Gästeliste hat keine Spalte für: %1.</translation>
    </message>
</context>
<context>
    <name>GuestListReader</name>
    <message>
        <source>The guest list is larger than 10 MB.</source>
        <translation>Die Gästeliste ist größer als 10 MB.</translation>
    </message>
    <message>
        <source>The guest list %1 cannot be opened.</source>
        <translation>Die Gästeliste %1 kann nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>%1 is not a guest list: it is not a regular file.</source>
        <translation>%1 ist keine Gästeliste: Es ist keine normale Datei.</translation>
    </message>
    <message>
        <source>The guest list %1 cannot be read.</source>
        <translation>Die Gästeliste %1 kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>line %1, column %2: %3</source>
        <translation>Zeile %1, Spalte %2: %3</translation>
    </message>
    <message>
        <source>a quote is not closed</source>
        <translation>ein Anführungszeichen wird nicht geschlossen</translation>
    </message>
    <message>
        <source>The guest list has no guests.</source>
        <translation>Die Gästeliste enthält keine Gäste.</translation>
    </message>
    <message>
        <source>line %1: the row has more values than the header has columns</source>
        <translation>Zeile %1: Die Zeile hat mehr Werte, als die Kopfzeile Spalten hat</translation>
    </message>
    <message>
        <source>The guest list has more than 100,000 guests.</source>
        <translation>Die Gästeliste hat mehr als 100.000 Gäste.</translation>
    </message>
    <message>
        <source>The guest list has more than 5,000,000 values.</source>
        <translation>Die Gästeliste hat mehr als 5.000.000 Werte.</translation>
    </message>
    <message>
        <source>Column %1 of the guest list has no name.</source>
        <translation>Spalte %1 der Gästeliste hat keinen Namen.</translation>
    </message>
    <message>
        <source>Column %1 of the guest list has the same name as column %2: “%3”.</source>
        <translation>Spalte %1 der Gästeliste hat denselben Namen wie Spalte %2: „%3“.</translation>
    </message>
    <message>
        <source>There is not enough memory to read the guest list.</source>
        <translation>Es ist nicht genug Speicher frei, um die Gästeliste zu lesen.</translation>
    </message>
    <message>
        <source>a quote in the middle of a value</source>
        <translation>ein Anführungszeichen mitten in einem Wert</translation>
    </message>
</context>
<context>
    <name>GuestListText</name>
    <message>
        <source>line %1: the text is not valid UTF-8</source>
        <translation>Zeile %1: Der Text ist kein gültiges UTF-8</translation>
    </message>
    <message>
        <source>line %1: the text is not valid UTF-16</source>
        <translation>Zeile %1: Der Text ist kein gültiges UTF-16</translation>
    </message>
</context>
<context>
    <name>InputAlert</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Copied!</source>
        <translation>Kopiert!</translation>
    </message>
    <message>
        <source>Message successfully copied.</source>
        <translation>Nachricht erfolgreich kopiert.</translation>
    </message>
</context>
<context>
    <name>InvitationGenerator</name>
    <message>
        <source>The picture could not be made. Please try again.</source>
        <translation>Das Bild konnte nicht erstellt werden. Bitte versuch es noch einmal.</translation>
    </message>
</context>
<context>
    <name>InvitationPrompt</name>
    <message>
        <source>Please enter the prompt.</source>
        <translation>Bitte gib eine Beschreibung ein.</translation>
    </message>
    <message>
        <source>Please enter another prompt.</source>
        <translation>Bitte gib eine andere Beschreibung ein.</translation>
    </message>
</context>
<context>
    <name>MainStoryboard</name>
    <message>
        <source>Templates</source>
        <translation>Vorlagen</translation>
    </message>
    <message>
        <source>Writer</source>
        <translation>Schreiben</translation>
    </message>
    <message>
        <source>Wishes</source>
        <translation>Wünsche</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Erstellen</translation>
    </message>
    <message>
        <source>Countdowns</source>
        <translation>Countdowns</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Voreinstellungen</translation>
    </message>
</context>
<context>
    <name>MergeWriter</name>
    <message>
        <source>The merge was cancelled.</source>
        <translation>Das Zusammenführen wurde abgebrochen.</translation>
    </message>
    <message>
        <source>The guest list has no guests.</source>
        <translation>Die Gästeliste enthält keine Gäste.</translation>
    </message>
    <message>
        <source>Could not write %1: %2</source>
        <translation>%1 konnte nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Pictures are written as PNG or JPG.</source>
        <translation>Bilder werden als PNG oder JPG geschrieben.</translation>
    </message>
    <message>
        <source>Could not create the folder %1.</source>
        <translation>Der Ordner %1 konnte nicht angelegt werden.</translation>
    </message>
    <message>
        <source>The card of guest %1 could not be rendered.</source>
        <translation>Die Karte von Gast %1 konnte nicht gezeichnet werden.</translation>
    </message>
</context>
<context>
    <name>PaletteColors</name>
    <message>
        <source>Sky blue</source>
        <translation>Himmelblau</translation>
    </message>
    <message>
        <source>Violet</source>
        <translation>Violett</translation>
    </message>
    <message>
        <source>Raspberry</source>
        <translation>Himbeerrot</translation>
    </message>
    <message>
        <source>Coral</source>
        <translation>Koralle</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Gelb</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Grün</translation>
    </message>
    <message>
        <source>Light blue</source>
        <translation>Hellblau</translation>
    </message>
    <message>
        <source>Light violet</source>
        <translation>Hellviolett</translation>
    </message>
    <message>
        <source>Pink</source>
        <translation>Rosa</translation>
    </message>
    <message>
        <source>Peach</source>
        <translation>Pfirsich</translation>
    </message>
    <message>
        <source>Light yellow</source>
        <translation>Hellgelb</translation>
    </message>
    <message>
        <source>Light green</source>
        <translation>Hellgrün</translation>
    </message>
    <message>
        <source>Dark blue</source>
        <translation>Dunkelblau</translation>
    </message>
    <message>
        <source>Dark violet</source>
        <translation>Dunkelviolett</translation>
    </message>
    <message>
        <source>Dark raspberry</source>
        <translation>Dunkles Himbeerrot</translation>
    </message>
    <message>
        <source>Maroon</source>
        <translation>Kastanienbraun</translation>
    </message>
    <message>
        <source>Dark brown</source>
        <translation>Dunkelbraun</translation>
    </message>
    <message>
        <source>Dark green</source>
        <translation>Dunkelgrün</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Blau</translation>
    </message>
    <message>
        <source>Indigo</source>
        <translation>Indigo</translation>
    </message>
    <message>
        <source>Burgundy</source>
        <translation>Bordeaux</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Rot</translation>
    </message>
    <message>
        <source>Ochre</source>
        <translation>Ocker</translation>
    </message>
    <message>
        <source>Leaf green</source>
        <translation>Blattgrün</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Schwarz</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Weiß</translation>
    </message>
    <message>
        <source>Dark grey</source>
        <translation>Dunkelgrau</translation>
    </message>
    <message>
        <source>Light grey</source>
        <translation>Hellgrau</translation>
    </message>
    <message>
        <source>Grey</source>
        <translation>Grau</translation>
    </message>
    <message>
        <source>red</source>
        <translation>rot</translation>
    </message>
    <message>
        <source>orange</source>
        <translation>orange</translation>
    </message>
    <message>
        <source>yellow</source>
        <translation>gelb</translation>
    </message>
    <message>
        <source>green</source>
        <translation>grün</translation>
    </message>
    <message>
        <source>cyan</source>
        <translation>türkis</translation>
    </message>
    <message>
        <source>blue</source>
        <translation>blau</translation>
    </message>
    <message>
        <source>purple</source>
        <translation>lila</translation>
    </message>
    <message>
        <source>pink</source>
        <translation>rosa</translation>
    </message>
    <message>
        <source>Dark %1</source>
        <translation>Dunkel%1</translation>
    </message>
    <message>
        <source>Light %1</source>
        <translation>Hell%1</translation>
    </message>
    <message>
        <source>No colour</source>
        <translation>Keine Farbe</translation>
    </message>
</context>
<context>
    <name>PhotoImport</name>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Choose image which is less then 7MB</source>
        <translation>Wähle ein Bild, das kleiner als 7 MB ist</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>PhotoLibrary</name>
    <message>
        <source>The picture is empty.</source>
        <translation>Das Bild ist leer.</translation>
    </message>
    <message>
        <source>Unknown kind of picture.</source>
        <translation>Unbekannte Bildart.</translation>
    </message>
    <message>
        <source>Could not create %1.</source>
        <translation>%1 konnte nicht angelegt werden.</translation>
    </message>
    <message>
        <source>No free file name in %1.</source>
        <translation>Kein freier Dateiname in %1.</translation>
    </message>
</context>
<context>
    <name>PhotoReader</name>
    <message>
        <source>The photo cannot be read.</source>
        <translation>Das Foto kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The photo is too large.</source>
        <translation>Das Foto ist zu groß.</translation>
    </message>
    <message>
        <source>The cropped part of the photo is empty.</source>
        <translation>Der zugeschnittene Teil des Fotos ist leer.</translation>
    </message>
</context>
<context>
    <name>PrintLayout</name>
    <message>
        <source>The card has no size.</source>
        <translation>Die Karte hat keine Größe.</translation>
    </message>
    <message>
        <source>The bleed must be 0 to 5 mm.</source>
        <translation>Der Beschnitt muss 0 bis 5 mm betragen.</translation>
    </message>
    <message>
        <source>Cards per sheet must be 1, 2 or 4.</source>
        <translation>Karten pro Blatt müssen 1, 2 oder 4 sein.</translation>
    </message>
    <message>
        <source>an A4 sheet</source>
        <translation>ein A4-Blatt</translation>
    </message>
    <message>
        <source>a Letter sheet</source>
        <translation>ein Letter-Blatt</translation>
    </message>
    <message>
        <source>an A5 sheet</source>
        <translation>ein A5-Blatt</translation>
    </message>
    <message>
        <source>a card-sized page</source>
        <translation>eine Seite in Kartengröße</translation>
    </message>
    <message>
        <source>A card does not fit on %1 with its bleed and crop marks.</source>
        <translation>Eine Karte passt mit Beschnitt und Schnittmarken nicht auf %1.</translation>
    </message>
    <message>
        <source>A card does not fit on %1 with its bleed.</source>
        <translation>Eine Karte passt mit Beschnitt nicht auf %1.</translation>
    </message>
    <message>
        <source>%1 cards do not fit on %2; at most %3 does.</source>
        <translation>%1 Karten passen nicht auf %2; höchstens %3 passt.</translation>
    </message>
    <message>
        <source>%1 cards do not fit on %2; at most %3 do.</source>
        <translation>%1 Karten passen nicht auf %2; höchstens %3 passen.</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>Images</source>
        <translation>Bilder</translation>
    </message>
    <message>
        <source>Choose a Photo</source>
        <translation>Foto auswählen</translation>
    </message>
</context>
<context>
    <name>QToolButton</name>
    <message>
        <source>Pick a colour</source>
        <translation>Farbe wählen</translation>
    </message>
</context>
<context>
    <name>RemoteConfigDecoder</name>
    <message>
        <source>The configuration is not valid JSON: %1</source>
        <translation>Die Konfiguration ist kein gültiges JSON: %1</translation>
    </message>
    <message>
        <source>The configuration is not a JSON object.</source>
        <translation>Die Konfiguration ist kein JSON-Objekt.</translation>
    </message>
</context>
<context>
    <name>ServiceAddress</name>
    <message>
        <source>The service address (%1) is not configured.</source>
        <translation>Die Dienstadresse (%1) ist nicht eingerichtet.</translation>
    </message>
    <message>
        <source>The service address %1 &quot;%2&quot; is refused: %3 %4</source>
        <translation>Die Dienstadresse %1 „%2“ wird abgelehnt: %3 %4</translation>
    </message>
    <message>
        <source>Only https:// addresses and http:// addresses on this computer (localhost, 127.0.0.0/8, ::1) are accepted.</source>
        <translation>Nur https://-Adressen und http://-Adressen auf diesem Computer (localhost, 127.0.0.0/8, ::1) werden angenommen.</translation>
    </message>
    <message>
        <source>it is not a full, valid address.</source>
        <translation>Das ist keine vollständige, gültige Adresse.</translation>
    </message>
    <message>
        <source>it holds a user name or password.</source>
        <translation>Die Adresse enthält einen Benutzernamen oder ein Passwort.</translation>
    </message>
    <message>
        <source>plain http:// is only allowed on this computer.</source>
        <translation>Einfaches http:// ist nur auf diesem Computer erlaubt.</translation>
    </message>
    <message>
        <source>the scheme &quot;%1&quot; is not supported.</source>
        <translation>Das Schema „%1“ wird nicht unterstützt.</translation>
    </message>
</context>
<context>
    <name>WritingInstructions</name>
    <message>
        <source>Text Message</source>
        <translation>Kurznachricht</translation>
    </message>
    <message>
        <source>Write a text message on any topic.</source>
        <translation>Schreib eine Kurznachricht zu einem beliebigen Thema.</translation>
    </message>
    <message>
        <source>Essay</source>
        <translation>Aufsatz</translation>
    </message>
    <message>
        <source>Write an essay about any topic.</source>
        <translation>Schreib einen Aufsatz zu einem beliebigen Thema.</translation>
    </message>
    <message>
        <source>Email Writer</source>
        <translation>E-Mail</translation>
    </message>
    <message>
        <source>Write an email about any topic.</source>
        <translation>Schreib eine E-Mail zu einem beliebigen Thema.</translation>
    </message>
    <message>
        <source>Letter Writer</source>
        <translation>Brief</translation>
    </message>
    <message>
        <source>Write a Letter about any topic.</source>
        <translation>Schreib einen Brief zu einem beliebigen Thema.</translation>
    </message>
    <message>
        <source>Business Plan</source>
        <translation>Businessplan</translation>
    </message>
    <message>
        <source>Generate Business Plan about any busines that you want.</source>
        <translation>Erstelle einen Businessplan für ein Geschäft deiner Wahl.</translation>
    </message>
    <message>
        <source>Article</source>
        <translation>Artikel</translation>
    </message>
    <message>
        <source>Write an Article about any topic.</source>
        <translation>Schreib einen Artikel zu einem beliebigen Thema.</translation>
    </message>
    <message>
        <source>Recipe</source>
        <translation>Rezept</translation>
    </message>
    <message>
        <source>Get recipe of any meal that you want to cook.</source>
        <translation>Hol dir ein Rezept für jedes Gericht, das du kochen möchtest.</translation>
    </message>
    <message>
        <source>Poem</source>
        <translation>Gedicht</translation>
    </message>
    <message>
        <source>Generate poem on any topic.</source>
        <translation>Erstelle ein Gedicht zu einem beliebigen Thema.</translation>
    </message>
    <message>
        <source>Song</source>
        <translation>Lied</translation>
    </message>
    <message>
        <source>Write an Song about any topic.</source>
        <translation>Schreib ein Lied zu einem beliebigen Thema.</translation>
    </message>
    <message>
        <source>Whatsapp Caption</source>
        <translation>WhatsApp-Text</translation>
    </message>
    <message>
        <source>Write a Whatsapp Caption about.</source>
        <translation>Schreib einen WhatsApp-Text.</translation>
    </message>
    <message>
        <source>Facebook Status</source>
        <translation>Facebook-Status</translation>
    </message>
    <message>
        <source>Generate facebook status for your status.</source>
        <translation>Erstelle einen Facebook-Status für dein Profil.</translation>
    </message>
    <message>
        <source>Insta Caption</source>
        <translation>Insta-Text</translation>
    </message>
    <message>
        <source>Generate catchy captions for your instagram posts.</source>
        <translation>Erstelle eingängige Texte für deine Instagram-Beiträge.</translation>
    </message>
    <message>
        <source>Tweet</source>
        <translation>Tweet</translation>
    </message>
    <message>
        <source>Create long engaging threads on twitter about any topic.</source>
        <translation>Erstelle lange, fesselnde Threads auf Twitter zu einem beliebigen Thema.</translation>
    </message>
    <message>
        <source>Linkedin Post</source>
        <translation>LinkedIn-Beitrag</translation>
    </message>
    <message>
        <source>Create content for your LinkdIn profile.</source>
        <translation>Erstelle Inhalte für dein LinkedIn-Profil.</translation>
    </message>
    <message>
        <source>Tiktok Caption</source>
        <translation>TikTok-Text</translation>
    </message>
    <message>
        <source>Generate viral caption for your tiktok video.</source>
        <translation>Erstelle einen viralen Text für dein TikTok-Video.</translation>
    </message>
    <message>
        <source>Birthday</source>
        <translation>Geburtstag</translation>
    </message>
    <message>
        <source>Get personalized birthdays wishes for your loved ones.</source>
        <translation>Persönliche Geburtstagswünsche für deine Liebsten.</translation>
    </message>
    <message>
        <source>Wedding</source>
        <translation>Hochzeit</translation>
    </message>
    <message>
        <source>Elevate weddings with personalized blessings.</source>
        <translation>Bereichere Hochzeiten mit persönlichen Segenswünschen.</translation>
    </message>
    <message>
        <source>Anniversary</source>
        <translation>Jahrestag</translation>
    </message>
    <message>
        <source>Cherish anniversaries with personalized love.</source>
        <translation>Feiere Jahrestage mit persönlichen Worten der Liebe.</translation>
    </message>
    <message>
        <source>Thankyou</source>
        <translation>Dankeschön</translation>
    </message>
    <message>
        <source>With heartfelt thanks, express your gratitude.</source>
        <translation>Drück deine Dankbarkeit von Herzen aus.</translation>
    </message>
    <message>
        <source>Graduation</source>
        <translation>Abschluss</translation>
    </message>
    <message>
        <source>Send Personalized graduation wishes for their big day.</source>
        <translation>Schick persönliche Glückwünsche zum großen Tag des Abschlusses.</translation>
    </message>
    <message>
        <source>Baby Shower</source>
        <translation>Babyparty</translation>
    </message>
    <message>
        <source>Shower love with personalized wishes for the baby.</source>
        <translation>Überschütte das Baby mit persönlichen Wünschen.</translation>
    </message>
    <message>
        <source>Housewarming</source>
        <translation>Einweihung</translation>
    </message>
    <message>
        <source>Warm their new home with personalized wishes.</source>
        <translation>Persönliche Wünsche für das neue Zuhause.</translation>
    </message>
    <message>
        <source>Sympathy</source>
        <translation>Anteilnahme</translation>
    </message>
    <message>
        <source>Write heartfelt support with personalized sympathy wishes.</source>
        <translation>Spende Trost mit persönlichen Worten der Anteilnahme.</translation>
    </message>
    <message>
        <source>Please input text in here</source>
        <translation>Bitte gib hier deinen Text ein</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Eingabe</translation>
    </message>
    <message>
        <source>Please input</source>
        <translation>Bitte gib etwas ein</translation>
    </message>
    <message>
        <source>Write a message for (Ex : Friend, Brother...)</source>
        <translation>Schreib, für wen die Nachricht ist (z. B. Freundin, Bruder...)</translation>
    </message>
</context>
<context>
    <name>velloria::AddCountdown</name>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Birthday, wedding, holiday…</source>
        <translation>Geburtstag, Hochzeit, Urlaub…</translation>
    </message>
    <message>
        <source>Pick a day</source>
        <translation>Tag auswählen</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>Titel</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Add Countdown</source>
        <translation>Countdown hinzufügen</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Enter the title</source>
        <translation>Gib den Titel ein</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Update Countdown</source>
        <translation>Countdown ändern</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Ändern</translation>
    </message>
</context>
<context>
    <name>velloria::AiConnectionCheck</name>
    <message>
        <source>Configuration: not read. %1</source>
        <translation>Konfiguration: nicht gelesen. %1</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Unbekannter Fehler</translation>
    </message>
    <message>
        <source>Configuration: read. Text service: %1; generation: %2; max_tokens: %3.</source>
        <translation>Konfiguration: gelesen. Textdienst: %1; Bilderstellung: %2; max_tokens: %3.</translation>
    </message>
    <message>
        <source>Chat service: no answer. %1</source>
        <translation>Chatdienst: keine Antwort. %1</translation>
    </message>
    <message>
        <source>Chat service: answered &quot;%1&quot;.</source>
        <translation>Chatdienst: hat „%1“ geantwortet.</translation>
    </message>
</context>
<context>
    <name>velloria::AiInvitationVC</name>
    <message>
        <source>Suggest me</source>
        <translation>Vorschlagen</translation>
    </message>
    <message>
        <source>Generate</source>
        <translation>Erstellen</translation>
    </message>
    <message>
        <source>Create an invitation</source>
        <translation>Eine Einladung erstellen</translation>
    </message>
    <message>
        <source>Describe the card you have in mind, and a picture is made for it.</source>
        <translation>Beschreib die Karte, die dir vorschwebt, und ein passendes Bild wird dafür erstellt.</translation>
    </message>
    <message>
        <source>A garden party invitation with roses, lanterns and a soft evening sky…</source>
        <translation>Eine Einladung zur Gartenparty mit Rosen, Laternen und einem sanften Abendhimmel…</translation>
    </message>
    <message>
        <source>Clear the description</source>
        <translation>Beschreibung löschen</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Erstellen</translation>
    </message>
    <message>
        <source>No Internet</source>
        <translation>Kein Internet</translation>
    </message>
    <message>
        <source>Please check your internet connection.</source>
        <translation>Bitte prüf deine Internetverbindung.</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>Beschreibung</translation>
    </message>
    <message>
        <source>Inappropriate prompt</source>
        <translation>Unpassende Beschreibung</translation>
    </message>
    <message>
        <source>Something went wrong</source>
        <translation>Etwas ist schiefgelaufen</translation>
    </message>
    <message>
        <source>Please try again.</source>
        <translation>Bitte versuch es noch einmal.</translation>
    </message>
    <message>
        <source>Describe the invitation</source>
        <translation>Beschreib die Einladung</translation>
    </message>
</context>
<context>
    <name>velloria::AiWishAssistantVC</name>
    <message>
        <source>Generate</source>
        <translation>Erstellen</translation>
    </message>
    <message>
        <source>Ai Wishes</source>
        <translation>KI-Wünsche</translation>
    </message>
    <message>
        <source>Who is it for? (Ex : Friend, Brother...)</source>
        <translation>Für wen ist es? (z. B. Freundin, Bruder...)</translation>
    </message>
    <message>
        <source>Who is it for?</source>
        <translation>Für wen ist es?</translation>
    </message>
</context>
<context>
    <name>velloria::AiWriterAssistantVC</name>
    <message>
        <source>Write your message here</source>
        <translation>Schreib hier deine Nachricht</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Senden</translation>
    </message>
    <message>
        <source>Ai Writer</source>
        <translation>KI-Schreibhilfe</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Nachricht</translation>
    </message>
</context>
<context>
    <name>velloria::AuthorizationDialog</name>
    <message>
        <source>Reminders</source>
        <translation>Erinnerungen</translation>
    </message>
    <message>
        <source>Velloria can remind you on the day of each countdown.</source>
        <translation>Velloria kann dich am Tag jedes Countdowns erinnern.</translation>
    </message>
    <message>
        <source>Allow</source>
        <translation>Erlauben</translation>
    </message>
    <message>
        <source>Don&apos;t Allow</source>
        <translation>Nicht erlauben</translation>
    </message>
    <message>
        <source>Allow Velloria to remind you of your events?</source>
        <translation>Darf Velloria dich an deine Termine erinnern?</translation>
    </message>
</context>
<context>
    <name>velloria::BackgroundOptionsVC</name>
    <message>
        <source>Color</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>Gradient</source>
        <translation>Verlauf</translation>
    </message>
    <message>
        <source>Texture</source>
        <translation>Textur</translation>
    </message>
    <message>
        <source>BG Image</source>
        <translation>Hintergrundbild</translation>
    </message>
    <message>
        <source>Gradient %1</source>
        <translation>Verlauf %1</translation>
    </message>
    <message>
        <source>Background picture %1</source>
        <translation>Hintergrundbild %1</translation>
    </message>
</context>
<context>
    <name>velloria::CardKeeper</name>
    <message>
        <source>Invitation</source>
        <translation>Einladung</translation>
    </message>
    <message>
        <source>Card</source>
        <translation>Karte</translation>
    </message>
</context>
<context>
    <name>velloria::ChatAIVC</name>
    <message>
        <source>Message</source>
        <translation>Nachricht</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Senden</translation>
    </message>
    <message>
        <source>Ai Chat</source>
        <translation>KI-Chat</translation>
    </message>
    <message>
        <source>Write your message here</source>
        <translation>Schreib hier deine Nachricht</translation>
    </message>
    <message>
        <source>No answer: %1</source>
        <translation>Keine Antwort: %1</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
</context>
<context>
    <name>velloria::ChatCompletionClient</name>
    <message>
        <source>The chat service redirected the request to %1, which is not the configured service; it was not followed, so the service key stays with the configured service.</source>
        <translation>Der Chatdienst hat die Anfrage an %1 umgeleitet, das nicht der eingerichtete Dienst ist; der Umleitung wurde nicht gefolgt, damit der Dienstschlüssel beim eingerichteten Dienst bleibt.</translation>
    </message>
    <message>
        <source>This chat client is already streaming an answer.</source>
        <translation>Dieser Chat empfängt bereits eine Antwort.</translation>
    </message>
    <message>
        <source>No service key is set: enter it in Preferences, or set VELLORIA_SERVICE_KEY.</source>
        <translation>Es ist kein Dienstschlüssel gesetzt: Gib ihn in den Voreinstellungen ein oder setz VELLORIA_SERVICE_KEY.</translation>
    </message>
    <message>
        <source>The service key holds spaces or characters that cannot be sent; enter it again in Preferences.</source>
        <translation>Der Dienstschlüssel enthält Leerzeichen oder Zeichen, die nicht gesendet werden können; gib ihn in den Voreinstellungen neu ein.</translation>
    </message>
    <message>
        <source>The answer was cut off before its end: %1</source>
        <translation>Die Antwort wurde vor ihrem Ende abgeschnitten: %1</translation>
    </message>
    <message>
        <source>The chat service answered with HTTP %1.</source>
        <translation>Der Chatdienst hat mit HTTP %1 geantwortet.</translation>
    </message>
    <message>
        <source>The chat service answered with HTTP %1: %2</source>
        <translation>Der Chatdienst hat mit HTTP %1 geantwortet: %2</translation>
    </message>
    <message>
        <source>The answer was cut off before its end: the chat service closed the stream without finishing it.</source>
        <translation>Die Antwort wurde vor ihrem Ende abgeschnitten: Der Chatdienst hat den Datenstrom geschlossen, ohne ihn abzuschließen.</translation>
    </message>
    <message>
        <source>The chat service sent a stream that could not be read: %1</source>
        <translation>Der Chatdienst hat einen Datenstrom gesendet, der nicht gelesen werden konnte: %1</translation>
    </message>
    <message>
        <source>The chat service reported an error: %1</source>
        <translation>Der Chatdienst hat einen Fehler gemeldet: %1</translation>
    </message>
    <message>
        <source>The chat service sent nothing for %1 s; the answer was given up.</source>
        <translation>Der Chatdienst hat %1 s lang nichts gesendet; die Antwort wurde aufgegeben.</translation>
    </message>
</context>
<context>
    <name>velloria::ChatListModel</name>
    <message>
        <source>Answer: %1</source>
        <translation>Antwort: %1</translation>
    </message>
    <message>
        <source>Question: %1</source>
        <translation>Frage: %1</translation>
    </message>
</context>
<context>
    <name>velloria::CounterCell</name>
    <message>
        <source>Today</source>
        <translation>Heute</translation>
    </message>
    <message>
        <source>day left</source>
        <translation>Tag übrig</translation>
    </message>
    <message>
        <source>days left</source>
        <translation>Tage übrig</translation>
    </message>
</context>
<context>
    <name>velloria::CounterListModel</name>
    <message>
        <source>Today</source>
        <translation>Heute</translation>
    </message>
    <message>
        <source>1 day left</source>
        <translation>Noch 1 Tag</translation>
    </message>
    <message>
        <source>%1 days left</source>
        <translation>Noch %1 Tage</translation>
    </message>
</context>
<context>
    <name>velloria::CropDialog</name>
    <message>
        <source>Crop</source>
        <translation>Zuschneiden</translation>
    </message>
    <message>
        <source>Choose</source>
        <translation>Auswählen</translation>
    </message>
</context>
<context>
    <name>velloria::DBusDesktopNotifier</name>
    <message>
        <source>There is no desktop session bus to show notifications on: %1</source>
        <translation>Es gibt keinen Sitzungsbus des Desktops, auf dem Mitteilungen erscheinen könnten: %1</translation>
    </message>
</context>
<context>
    <name>velloria::EditTextVC</name>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Edit Text</source>
        <translation>Text bearbeiten</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
</context>
<context>
    <name>velloria::EditorOptionsVC</name>
    <message>
        <source>Add Text</source>
        <translation>Text hinzufügen</translation>
    </message>
    <message>
        <source>Gallery</source>
        <translation>Galerie</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Hintergrund</translation>
    </message>
</context>
<context>
    <name>velloria::EditorVC</name>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>Editor</source>
        <translation>Editor</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Are you sure you want to delete?</source>
        <translation>Möchtest du das wirklich löschen?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>Double Tap To Edit</source>
        <translation>Zum Bearbeiten doppelt tippen</translation>
    </message>
</context>
<context>
    <name>velloria::ExportVC</name>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Qualität</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Teilen</translation>
    </message>
    <message>
        <source>Guest list…</source>
        <translation>Gästeliste…</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>Best For Sharing with no transparency.</source>
        <translation>Am besten zum Teilen, ohne Transparenz.</translation>
    </message>
    <message>
        <source>Best Image with transparency.</source>
        <translation>Bestes Bild, mit Transparenz.</translation>
    </message>
    <message>
        <source>Best for printing.</source>
        <translation>Am besten zum Drucken.</translation>
    </message>
    <message>
        <source>Choose Format</source>
        <translation>Format wählen</translation>
    </message>
    <message>
        <source>Choose Quality</source>
        <translation>Qualität wählen</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Please try again.</source>
        <translation>Bitte versuch es noch einmal.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Gespeichert</translation>
    </message>
    <message>
        <source>Succesfully saved to photos.</source>
        <translation>Erfolgreich in den Fotos gespeichert.</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Niedrig</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Mittel</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Hoch</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
</context>
<context>
    <name>velloria::GuestListVC</name>
    <message>
        <source>Choose Guest List…</source>
        <translation>Gästeliste wählen…</translation>
    </message>
    <message>
        <source>Save as PDF</source>
        <translation>Als PDF speichern</translation>
    </message>
    <message>
        <source>Save as Pictures</source>
        <translation>Als Bilder speichern</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Picture format</source>
        <translation>Bildformat</translation>
    </message>
    <message>
        <source>%v of %m</source>
        <translation>%v von %m</translation>
    </message>
    <message>
        <source>Guest List</source>
        <translation>Gästeliste</translation>
    </message>
    <message>
        <source>Choose Guest List</source>
        <translation>Gästeliste wählen</translation>
    </message>
    <message>
        <source>Guest lists (*.csv *.txt);;All files (*)</source>
        <translation>Gästelisten (*.csv *.txt);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Guest %1 of %2</source>
        <translation>Gast %1 von %2</translation>
    </message>
    <message>
        <source>This guest&apos;s text does not fit: %1</source>
        <translation>Der Text dieses Gastes passt nicht: %1</translation>
    </message>
    <message>
        <source>Guests whose text does not fit: %1</source>
        <translation>Gäste, deren Text nicht passt: %1</translation>
    </message>
    <message>
        <source>PDF (*.pdf)</source>
        <translation>PDF (*.pdf)</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Gespeichert</translation>
    </message>
    <message>
        <source>%1 pictures in %2</source>
        <translation>%1 Bilder in %2</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
</context>
<context>
    <name>velloria::HomeVC</name>
    <message>
        <source>Countdowns</source>
        <translation>Countdowns</translation>
    </message>
    <message>
        <source>No countdowns yet.
Tap + to count down to your next celebration.</source>
        <translation>Noch keine Countdowns.
Tippe auf +, um bis zu deiner nächsten Feier herunterzuzählen.</translation>
    </message>
    <message>
        <source>Add a countdown</source>
        <translation>Einen Countdown hinzufügen</translation>
    </message>
    <message>
        <source>Add Countdown</source>
        <translation>Countdown hinzufügen</translation>
    </message>
</context>
<context>
    <name>velloria::HttpClient</name>
    <message>
        <source>No address was given.</source>
        <translation>Es wurde keine Adresse angegeben.</translation>
    </message>
    <message>
        <source>The address is not valid: %1</source>
        <translation>Die Adresse ist ungültig: %1</translation>
    </message>
    <message>
        <source>The address %1 uses &quot;%2:&quot;, which is not supported; only http, https and file addresses are.</source>
        <translation>Die Adresse %1 verwendet „%2:“, das nicht unterstützt wird; nur http-, https- und file-Adressen werden unterstützt.</translation>
    </message>
    <message>
        <source>The address %1 names no server.</source>
        <translation>Die Adresse %1 nennt keinen Server.</translation>
    </message>
    <message>
        <source>The file %1 does not exist.</source>
        <translation>Die Datei %1 existiert nicht.</translation>
    </message>
    <message>
        <source>The file %1 could not be read: %2</source>
        <translation>Die Datei %1 konnte nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>Could not connect to %1: the connection was refused.</source>
        <translation>Keine Verbindung zu %1: Die Verbindung wurde abgelehnt.</translation>
    </message>
    <message>
        <source>Could not find the server %1.</source>
        <translation>Der Server %1 wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>The server %1 closed the connection before the response was complete.</source>
        <translation>Der Server %1 hat die Verbindung geschlossen, bevor die Antwort vollständig war.</translation>
    </message>
    <message>
        <source>The request to %1 timed out.</source>
        <translation>Die Anfrage an %1 hat zu lange gedauert.</translation>
    </message>
    <message>
        <source>Could not make a secure (TLS) connection to %1: %2</source>
        <translation>Keine sichere (TLS-)Verbindung zu %1 möglich: %2</translation>
    </message>
    <message>
        <source>The server %1 redirected the request too many times.</source>
        <translation>Der Server %1 hat die Anfrage zu oft umgeleitet.</translation>
    </message>
    <message>
        <source>The server %1 redirected the request to an address that is not secure.</source>
        <translation>Der Server %1 hat die Anfrage an eine unsichere Adresse umgeleitet.</translation>
    </message>
    <message>
        <source>The request to %1 failed: %2</source>
        <translation>Die Anfrage an %1 ist fehlgeschlagen: %2</translation>
    </message>
    <message>
        <source>The request to %1 timed out after %2 s.</source>
        <translation>Die Anfrage an %1 wurde nach %2 s abgebrochen.</translation>
    </message>
    <message>
        <source>Could not write the download to %1: %2</source>
        <translation>Der Download konnte nicht nach %1 geschrieben werden: %2</translation>
    </message>
    <message>
        <source>The response from %1 is larger than the limit of %2.</source>
        <translation>Die Antwort von %1 ist größer als die Grenze von %2.</translation>
    </message>
    <message>
        <source>The server %1 answered %2 with status %3.</source>
        <translation>Der Server %1 hat auf %2 mit Status %3 geantwortet.</translation>
    </message>
    <message>
        <source>Could not create a temporary file for the download from %1: %2</source>
        <translation>Für den Download von %1 konnte keine temporäre Datei angelegt werden: %2</translation>
    </message>
</context>
<context>
    <name>velloria::MergeJob</name>
    <message>
        <source>The cards were not written.</source>
        <translation>Die Karten wurden nicht geschrieben.</translation>
    </message>
</context>
<context>
    <name>velloria::MoveControlsView</name>
    <message>
        <source>Move up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>Move down</source>
        <translation>Nach unten</translation>
    </message>
    <message>
        <source>Move left</source>
        <translation>Nach links</translation>
    </message>
    <message>
        <source>Move right</source>
        <translation>Nach rechts</translation>
    </message>
</context>
<context>
    <name>velloria::MyCardsStrip</name>
    <message>
        <source>My Cards</source>
        <translation>Meine Karten</translation>
    </message>
    <message>
        <source>Could not rename the card</source>
        <translation>Die Karte konnte nicht umbenannt werden</translation>
    </message>
    <message>
        <source>Could not duplicate the card</source>
        <translation>Die Karte konnte nicht dupliziert werden</translation>
    </message>
    <message>
        <source>Delete Card</source>
        <translation>Karte löschen</translation>
    </message>
    <message>
        <source>Delete “%1”? This cannot be undone.</source>
        <translation>„%1“ löschen? Das lässt sich nicht rückgängig machen.</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Could not delete the card</source>
        <translation>Die Karte konnte nicht gelöscht werden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>Duplizieren</translation>
    </message>
    <message>
        <source>Show in folder</source>
        <translation>Im Ordner zeigen</translation>
    </message>
</context>
<context>
    <name>velloria::NavigationController</name>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
</context>
<context>
    <name>velloria::NotificationCenter</name>
    <message>
        <source>There is no way to ask for permission to remind.</source>
        <translation>Es gibt keine Möglichkeit, um Erlaubnis für Erinnerungen zu fragen.</translation>
    </message>
    <message>
        <source>Reminders cannot be kept: there is no place to keep them.</source>
        <translation>Erinnerungen können nicht aufbewahrt werden: Es gibt keinen Ort dafür.</translation>
    </message>
    <message>
        <source>A reminder needs an identifier and a valid day.</source>
        <translation>Eine Erinnerung braucht eine Kennung und einen gültigen Tag.</translation>
    </message>
</context>
<context>
    <name>velloria::PreferencesVC</name>
    <message>
        <source>Keep a local usage log</source>
        <translation>Ein lokales Nutzungsprotokoll führen</translation>
    </message>
    <message>
        <source>Test connection</source>
        <translation>Verbindung testen</translation>
    </message>
    <message>
        <source>Forget key</source>
        <translation>Schlüssel vergessen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Voreinstellungen</translation>
    </message>
    <message>
        <source>the /v1 beside the gateway</source>
        <translation>das /v1 neben dem Gateway</translation>
    </message>
    <message>
        <source>leave empty to keep the stored key</source>
        <translation>leer lassen, um den gespeicherten Schlüssel zu behalten</translation>
    </message>
    <message>
        <source>the content built with the app</source>
        <translation>die mit der App gebauten Inhalte</translation>
    </message>
    <message>
        <source>Gateway address (configuration)</source>
        <translation>Gateway-Adresse (Konfiguration)</translation>
    </message>
    <message>
        <source>Chat service address</source>
        <translation>Adresse des Chatdienstes</translation>
    </message>
    <message>
        <source>Service key</source>
        <translation>Dienstschlüssel</translation>
    </message>
    <message>
        <source>Content server address</source>
        <translation>Adresse des Inhalteservers</translation>
    </message>
    <message>
        <source>The Templates tab shows a new content server from the next start.</source>
        <translation>Der Tab „Vorlagen“ zeigt einen neuen Inhalteserver ab dem nächsten Start.</translation>
    </message>
    <message>
        <source>Set by %1</source>
        <translation>Festgelegt durch %1</translation>
    </message>
    <message>
        <source>Looking for the stored key…</source>
        <translation>Gespeicherter Schlüssel wird gesucht…</translation>
    </message>
    <message>
        <source>No service key is stored.</source>
        <translation>Es ist kein Dienstschlüssel gespeichert.</translation>
    </message>
    <message>
        <source>A service key is kept in %1.</source>
        <translation>Ein Dienstschlüssel wird in %1 aufbewahrt.</translation>
    </message>
    <message>
        <source>Testing the connection…</source>
        <translation>Verbindung wird getestet…</translation>
    </message>
    <message>
        <source>The stored key will be forgotten when you save.</source>
        <translation>Der gespeicherte Schlüssel wird beim Speichern vergessen.</translation>
    </message>
    <message>
        <source>Saving the key…</source>
        <translation>Schlüssel wird gespeichert…</translation>
    </message>
</context>
<context>
    <name>velloria::PrintOptionsView</name>
    <message>
        <source>Print-ready</source>
        <translation>Druckfertig</translation>
    </message>
    <message>
        <source>Card size</source>
        <translation>Kartengröße</translation>
    </message>
    <message>
        <source>A4</source>
        <translation>A4</translation>
    </message>
    <message>
        <source>Letter</source>
        <translation>Letter</translation>
    </message>
    <message>
        <source>A5</source>
        <translation>A5</translation>
    </message>
    <message>
        <source> mm</source>
        <translation> mm</translation>
    </message>
    <message>
        <source>Sheet</source>
        <translation>Blatt</translation>
    </message>
    <message>
        <source>Landscape</source>
        <translation>Querformat</translation>
    </message>
    <message>
        <source>Cards per sheet</source>
        <translation>Karten pro Blatt</translation>
    </message>
    <message>
        <source>Bleed</source>
        <translation>Beschnitt</translation>
    </message>
    <message>
        <source>Crop marks</source>
        <translation>Schnittmarken</translation>
    </message>
</context>
<context>
    <name>velloria::PromptVC</name>
    <message>
        <source>Generate</source>
        <translation>Erstellen</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>Beschreibung</translation>
    </message>
</context>
<context>
    <name>velloria::RemoteConfigClient</name>
    <message>
        <source>The configuration was fetched less than %1 s ago.</source>
        <translation>Die Konfiguration wurde vor weniger als %1 s abgerufen.</translation>
    </message>
</context>
<context>
    <name>velloria::RenameCardDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>Rename Card</source>
        <translation>Karte umbenennen</translation>
    </message>
    <message>
        <source>Card name</source>
        <translation>Name der Karte</translation>
    </message>
</context>
<context>
    <name>velloria::ResponseVC</name>
    <message>
        <source>Your answer</source>
        <translation>Deine Antwort</translation>
    </message>
    <message>
        <source>The answer could not be fetched. Try again.</source>
        <translation>Die Antwort konnte nicht abgerufen werden. Versuch es noch einmal.</translation>
    </message>
    <message>
        <source>Regenerate</source>
        <translation>Neu erstellen</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Teilen</translation>
    </message>
</context>
<context>
    <name>velloria::SaveVC</name>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Add Text</source>
        <translation>Text hinzufügen</translation>
    </message>
    <message>
        <source>Regenerate</source>
        <translation>Neu erstellen</translation>
    </message>
    <message>
        <source>Your invitation</source>
        <translation>Deine Einladung</translation>
    </message>
    <message>
        <source>Please try again or reopen the app</source>
        <translation>Bitte versuch es noch einmal oder öffne die App neu</translation>
    </message>
    <message>
        <source>Please try another image.</source>
        <translation>Bitte versuch es mit einem anderen Bild.</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
</context>
<context>
    <name>velloria::ServiceKeyStore</name>
    <message>
        <source>The service key is empty.</source>
        <translation>Der Dienstschlüssel ist leer.</translation>
    </message>
    <message>
        <source>The service key may hold only letters, digits and punctuation: no spaces or line breaks.</source>
        <translation>Der Dienstschlüssel darf nur Buchstaben, Ziffern und Satzzeichen enthalten: keine Leerzeichen oder Zeilenumbrüche.</translation>
    </message>
    <message>
        <source>The key file %1 is not a regular file.</source>
        <translation>Die Schlüsseldatei %1 ist keine normale Datei.</translation>
    </message>
    <message>
        <source>The key file %1 is larger than %2 bytes.</source>
        <translation>Die Schlüsseldatei %1 ist größer als %2 Byte.</translation>
    </message>
    <message>
        <source>The key file %1 could not be read: %2</source>
        <translation>Die Schlüsseldatei %1 konnte nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>The key file %1 is not a regular file; it was left alone.</source>
        <translation>Die Schlüsseldatei %1 ist keine normale Datei; sie wurde nicht angerührt.</translation>
    </message>
    <message>
        <source>The folder %1 could not be made.</source>
        <translation>Der Ordner %1 konnte nicht angelegt werden.</translation>
    </message>
    <message>
        <source>The key file %1 could not be written: %2</source>
        <translation>Die Schlüsseldatei %1 konnte nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>The key file %1 could not be removed.</source>
        <translation>Die Schlüsseldatei %1 konnte nicht entfernt werden.</translation>
    </message>
</context>
<context>
    <name>velloria::SettingsVC</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Rate us</source>
        <translation>Bewerte uns</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Support</translation>
    </message>
    <message>
        <source>Share App</source>
        <translation>App teilen</translation>
    </message>
    <message>
        <source>Email not setup</source>
        <translation>E-Mail nicht eingerichtet</translation>
    </message>
    <message>
        <source>Setup your email first</source>
        <translation>Richte zuerst dein E-Mail-Programm ein</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>velloria::ShapeOptionsVC</name>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Controlls</source>
        <translation>Steuerung</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Drehen</translation>
    </message>
</context>
<context>
    <name>velloria::TemplatesVC</name>
    <message>
        <source>To see the thumbnails, set assetBaseUrl in %1 or the environment variable %2 to the content server&apos;s root, for example https://example.org/content/ or file:///path/to/content/.</source>
        <translation>Um die Vorschaubilder zu sehen, setz assetBaseUrl in %1 oder die Umgebungsvariable %2 auf die Wurzel des Inhalteservers, zum Beispiel https://example.org/content/ oder file:///path/to/content/.</translation>
    </message>
    <message>
        <source>Templates</source>
        <translation>Vorlagen</translation>
    </message>
    <message>
        <source>Thumbnails can&apos;t be loaded.</source>
        <translation>Vorschaubilder können nicht geladen werden.</translation>
    </message>
    <message>
        <source>Categories</source>
        <translation>Kategorien</translation>
    </message>
</context>
<context>
    <name>velloria::TextOptionsVC</name>
    <message>
        <source>Insert field</source>
        <translation>Feld einfügen</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Schrift</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Drehen</translation>
    </message>
    <message>
        <source>Choose a guest list on the export screen first</source>
        <translation>Wähle zuerst auf dem Exportbildschirm eine Gästeliste</translation>
    </message>
</context>
<context>
    <name>velloria::VerticalCVCell</name>
    <message>
        <source>NEW</source>
        <translation>NEU</translation>
    </message>
    <message>
        <source>See all</source>
        <translation>Alle ansehen</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>%1 templates</source>
        <translation>Vorlagen: %1</translation>
    </message>
</context>
<context>
    <name>velloria::XdgMailComposer</name>
    <message>
        <source>Not a mail address: %1</source>
        <translation>Keine E-Mail-Adresse: %1</translation>
    </message>
    <message>
        <source>Could not start xdg-email.</source>
        <translation>xdg-email konnte nicht gestartet werden.</translation>
    </message>
</context>
</TS>
