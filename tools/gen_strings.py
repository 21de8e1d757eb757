#!/usr/bin/env python3
"""Writes the string tables content/strings/*.json from the table below (reproducible).

One table per language the menu offers, by language id (the flag buttons' order). A key is a
text exactly as the game sets it on a label (the scenes' texts, the armoury's captions, the
reward texts, the in-level weapon names of the loadout); its entry is what the player reads in
that language. Texts the rules compose with numbers ("3-Left", "1/10", "33 m") are no keys.
"""
import argparse
import json
import os
import sys

LANGUAGES = [("en", "English"), ("de", "Deutsch"), ("es", "Español"), ("fr", "Français")]

# key, English, German, Spanish, French
ROWS = [
    # consent and splash
    ("YOUR PRIVACY", "YOUR PRIVACY", "DEINE PRIVATSPHÄRE", "TU PRIVACIDAD", "VOTRE VIE PRIVÉE"),
    ("We use advertising and analytics services to keep this game free.",
     "We use advertising and analytics services to keep this game free.",
     "Wir nutzen Werbe- und Analysedienste, damit dieses Spiel kostenlos bleibt.",
     "Usamos servicios de publicidad y análisis para que este juego siga siendo gratis.",
     "Nous utilisons des services de publicité et d'analyse pour que ce jeu reste gratuit."),
    ("Please read our policies and tell us whether you agree.",
     "Please read our policies and tell us whether you agree.",
     "Bitte lies unsere Richtlinien und sag uns, ob du zustimmst.",
     "Lee nuestras políticas y dinos si estás de acuerdo.",
     "Lisez nos règles et dites-nous si vous les acceptez."),
    ("PRIVACY POLICY", "PRIVACY POLICY", "DATENSCHUTZ", "PRIVACIDAD", "CONFIDENTIALITÉ"),
    ("TERMS", "TERMS", "BEDINGUNGEN", "CONDICIONES", "CONDITIONS"),
    ("I AGREE", "I AGREE", "ICH STIMME ZU", "ACEPTO", "J'ACCEPTE"),
    ("NO THANKS", "NO THANKS", "NEIN DANKE", "NO, GRACIAS", "NON MERCI"),
    ("A SECTOR STRIKE PRODUCTION", "A SECTOR STRIKE PRODUCTION", "EINE SECTOR-STRIKE-PRODUKTION",
     "UNA PRODUCCIÓN DE SECTOR STRIKE", "UNE PRODUCTION SECTOR STRIKE"),
    # main menu
    ("PLAY", "PLAY", "SPIELEN", "JUGAR", "JOUER"),
    ("ARMOURY", "ARMOURY", "WAFFENKAMMER", "ARSENAL", "ARMURERIE"),
    ("SETTINGS", "SETTINGS", "OPTIONEN", "AJUSTES", "RÉGLAGES"),
    ("RATE US", "RATE US", "BEWERTEN", "VALÓRANOS", "NOTEZ-NOUS"),
    ("MORE GAMES", "MORE GAMES", "MEHR SPIELE", "MÁS JUEGOS", "PLUS DE JEUX"),
    ("QUIT", "QUIT", "BEENDEN", "SALIR", "QUITTER"),
    ("QUIT THE GAME?", "QUIT THE GAME?", "SPIEL BEENDEN?", "¿SALIR DEL JUEGO?", "QUITTER LE JEU ?"),
    ("YES", "YES", "JA", "SÍ", "OUI"),
    ("NO", "NO", "NEIN", "NO", "NON"),
    ("OK", "OK", "OK", "OK", "OK"),
    ("BACK", "BACK", "ZURÜCK", "VOLVER", "RETOUR"),
    ("CLOSE", "CLOSE", "SCHLIESSEN", "CERRAR", "FERMER"),
    ("LOADING...", "LOADING...", "LÄDT...", "CARGANDO...", "CHARGEMENT..."),
    # the names over friendly soldiers' heads
    ("JACK", "JACK", "JACK", "JACK", "JACK"),
    ("REYES", "REYES", "REYES", "REYES", "REYES"),
    ("SOUND", "SOUND", "TON", "SONIDO", "SON"),
    ("AUTO FIRE", "AUTO FIRE", "AUTOFEUER", "DISPARO AUTO", "TIR AUTO"),
    ("LOOK SENSITIVITY", "LOOK SENSITIVITY", "BLICKEMPFINDLICHKEIT", "SENSIBILIDAD DE VISTA", "SENSIBILITÉ DE VISÉE"),
    ("LOW", "LOW", "NIEDRIG", "BAJA", "FAIBLE"),
    ("MEDIUM", "MEDIUM", "MITTEL", "MEDIA", "MOYENNE"),
    ("HIGH", "HIGH", "HOCH", "ALTA", "ÉLEVÉE"),
    ("LANGUAGE", "LANGUAGE", "SPRACHE", "IDIOMA", "LANGUE"),
    ("CHOOSE LANGUAGE", "CHOOSE LANGUAGE", "SPRACHE WÄHLEN", "ELIGE IDIOMA", "CHOISIR LA LANGUE"),
    ("English", "English", "English", "English", "English"),
    ("Deutsch", "Deutsch", "Deutsch", "Deutsch", "Deutsch"),
    ("Espanol", "Español", "Español", "Español", "Español"),
    ("Francais", "Français", "Français", "Français", "Français"),
    ("SELECT MODE", "SELECT MODE", "MODUS WÄHLEN", "ELIGE MODO", "CHOISIR LE MODE"),
    ("SELECT LEVEL", "SELECT LEVEL", "LEVEL WÄHLEN", "ELIGE NIVEL", "CHOISIR LE NIVEAU"),
    ("ORBITAL STATION", "ORBITAL STATION", "ORBITALSTATION", "ESTACIÓN ORBITAL", "STATION ORBITALE"),
    ("TURRET WORKS", "TURRET WORKS", "GESCHÜTZWERK", "FÁBRICA DE TORRETAS", "USINE DE TOURELLES"),
    ("OVERGROWN OUTPOST", "OVERGROWN OUTPOST", "ÜBERWUCHERTER AUSSENPOSTEN", "PUESTO INVADIDO",
     "AVANT-POSTE ENVAHI"),
    ("COMPLETE 10 LEVELS OF ORBITAL STATION", "COMPLETE 10 LEVELS OF ORBITAL STATION",
     "SCHAFFE 10 LEVEL DER ORBITALSTATION", "COMPLETA 10 NIVELES DE ESTACIÓN ORBITAL",
     "TERMINEZ 10 NIVEAUX DE STATION ORBITALE"),
    ("COMPLETE 10 LEVELS OF TURRET WORKS", "COMPLETE 10 LEVELS OF TURRET WORKS", "SCHAFFE 10 LEVEL DES GESCHÜTZWERKS",
     "COMPLETA 10 NIVELES DE FÁBRICA DE TORRETAS", "TERMINEZ 10 NIVEAUX DE L'USINE DE TOURELLES"),
    ("Tap level 1 to start your first mission", "Tap level 1 to start your first mission",
     "Tippe auf Level 1, um deine erste Mission zu starten", "Toca el nivel 1 para empezar tu primera misión",
     "Touchez le niveau 1 pour lancer votre première mission"),
    # armoury and loadout
    ("LOADOUT", "LOADOUT", "AUSRÜSTUNG", "EQUIPO", "ÉQUIPEMENT"),
    ("SELECT", "SELECT", "WÄHLEN", "ELEGIR", "CHOISIR"),
    ("EQUIPPED", "EQUIPPED", "AUSGERÜSTET", "EQUIPADA", "ÉQUIPÉE"),
    ("OWNED", "OWNED", "BESITZ", "TIENES", "POSSÉDÉES"),
    ("NOT ENOUGH CASH", "NOT ENOUGH CASH", "NICHT GENUG GELD", "NO TIENES DINERO SUFICIENTE", "PAS ASSEZ D'ARGENT"),
    ("DAMAGE", "DAMAGE", "SCHADEN", "DAÑO", "DÉGÂTS"),
    ("ACCURACY", "ACCURACY", "PRÄZISION", "PRECISIÓN", "PRÉCISION"),
    ("RANGE", "RANGE", "REICHWEITE", "ALCANCE", "PORTÉE"),
    ("RATE OF FIRE", "RATE OF FIRE", "FEUERRATE", "CADENCIA", "CADENCE DE TIR"),
    ("MAGAZINE", "MAGAZINE", "MAGAZIN", "CARGADOR", "CHARGEUR"),
    ("HANDLING", "HANDLING", "HANDHABUNG", "MANEJO", "MANIABILITÉ"),
    ("Knife", "Knife", "Messer", "Cuchillo", "Couteau"),
    ("cz-75 Pistol", "CZ-75 Pistol", "CZ-75-Pistole", "Pistola CZ-75", "Pistolet CZ-75"),
    ("Assault Rifle", "Assault Rifle", "Sturmgewehr", "Fusil de asalto", "Fusil d'assaut"),
    ("MP5", "MP5", "MP5", "MP5", "MP5"),
    ("AK47", "AK47", "AK47", "AK47", "AK47"),
    ("Shotgun", "Shotgun", "Schrotflinte", "Escopeta", "Fusil à pompe"),
    ("Combat Shotgun", "Combat Shotgun", "Kampfschrotflinte", "Escopeta de combate", "Fusil de combat"),
    ("Heavy Machine Gun", "Heavy Machine Gun", "Schweres MG", "Ametralladora pesada", "Mitrailleuse lourde"),
    ("Gatling Gun", "Gatling Gun", "Gatling", "Gatling", "Gatling"),
    ("Grenades x6", "Grenades x6", "Granaten x6", "Granadas x6", "Grenades x6"),
    # in-level weapon names as the loadout stores them: shown by the weapon's name
    ("1Knife", "Knife", "Messer", "Cuchillo", "Couteau"),
    ("2Pistol", "CZ-75 Pistol", "CZ-75-Pistole", "Pistola CZ-75", "Pistolet CZ-75"),
    ("3Shotgun", "Shotgun", "Schrotflinte", "Escopeta", "Fusil à pompe"),
    ("4AssaultRifle", "Assault Rifle", "Sturmgewehr", "Fusil de asalto", "Fusil d'assaut"),
    ("6HeavyMachineGun", "Heavy Machine Gun", "Schweres MG", "Ametralladora pesada", "Mitrailleuse lourde"),
    ("7GatlingGun", "Gatling Gun", "Gatling", "Gatling", "Gatling"),
    ("9MP5", "MP5", "MP5", "MP5", "MP5"),
    ("10AK47", "AK47", "AK47", "AK47", "AK47"),
    ("12CombatShotgun", "Combat Shotgun", "Kampfschrotflinte", "Escopeta de combate", "Fusil de combat"),
    # and the two a level's weapon panel offers beyond the loadout, as the weapon bar names them
    ("8AssaultSniper", "Sniper", "Scharfschützengewehr", "Francotirador", "Sniper"),
    ("11GrenadeLauncherGun123", "Grenade Launcher", "Granatwerfer", "Lanzagranadas", "Lance-grenades"),
    # level HUD
    ("LEVEL", "LEVEL", "LEVEL", "NIVEL", "NIVEAU"),
    ("ENEMIES", "ENEMIES", "GEGNER", "ENEMIGOS", "ENNEMIS"),
    ("HEALTH", "HEALTH", "GESUNDHEIT", "SALUD", "SANTÉ"),
    ("AIM", "AIM", "ZIELEN", "APUNTAR", "VISER"),
    ("RELOAD", "RELOAD", "NACHLADEN", "RECARGAR", "RECHARGER"),
    ("JUMP", "JUMP", "SPRINGEN", "SALTAR", "SAUTER"),
    ("CROUCH", "CROUCH", "DUCKEN", "AGACHARSE", "S'ACCROUPIR"),
    ("RUN", "RUN", "RENNEN", "CORRER", "COURIR"),
    ("II", "II", "II", "II", "II"),
    ("PLANT BOMB", "PLANT BOMB", "BOMBE LEGEN", "PONER BOMBA", "POSER LA BOMBE"),
    ("HOLD", "HOLD", "HALTEN", "MANTÉN", "MAINTENIR"),
    ("DETONATE", "DETONATE", "ZÜNDEN", "DETONAR", "FAIRE SAUTER"),
    ("OPENING DOOR", "OPENING DOOR", "TÜR ÖFFNET", "ABRIENDO PUERTA", "OUVERTURE DE LA PORTE"),
    ("PLANT THE BOMBS, THEN CLEAR THE AREA", "PLANT THE BOMBS, THEN CLEAR THE AREA",
     "LEGE DIE BOMBEN, DANN SÄUBERE DAS GEBIET", "PON LAS BOMBAS Y DESPEJA LA ZONA",
     "POSEZ LES BOMBES, PUIS NETTOYEZ LA ZONE"),
    ("PLANT THE BOMB HERE", "PLANT THE BOMB HERE", "BOMBE HIER LEGEN", "PON LA BOMBA AQUÍ", "POSEZ LA BOMBE ICI"),
    ("TAKE THE KEY", "TAKE THE KEY", "NIMM DEN SCHLÜSSEL", "COGE LA LLAVE", "PRENEZ LA CLÉ"),
    ("GO HERE", "GO HERE", "HIERHIN", "VE AQUÍ", "ALLEZ ICI"),
    # the key hints shown in place of the touch buttons (the keys by their place, as on a US keyboard)
    ("Mouse look, left button fire, right aim\nWASD move, Shift run, Space jump, C crouch\n"
     "R reload, G grenade, Q/E weapon, 1/2 slot\nWheel zoom, F objective, Esc pause",
     "Mouse look, left button fire, right aim\nWASD move, Shift run, Space jump, C crouch\n"
     "R reload, G grenade, Q/E weapon, 1/2 slot\nWheel zoom, F objective, Esc pause",
     "Maus umsehen, linke Taste feuern, rechte zielen\nWASD gehen, Shift rennen, Leertaste springen, C ducken\n"
     "R nachladen, G Granate, Q/E Waffe, 1/2 Platz\nRad Zoom, F Ziel, Esc Pause",
     "Ratón mirar, botón izquierdo disparar, derecho apuntar\nWASD mover, Shift correr, Espacio saltar, "
     "C agacharse\nR recargar, G granada, Q/E arma, 1/2 ranura\nRueda zoom, F objetivo, Esc pausa",
     "Souris regarder, clic gauche tirer, clic droit viser\nWASD avancer, Maj courir, Espace sauter, "
     "C s'accroupir\nR recharger, G grenade, Q/E arme, 1/2 emplacement\nMolette zoom, F objectif, Échap pause"),
    ("OPEN THE DOOR", "OPEN THE DOOR", "ÖFFNE DIE TÜR", "ABRE LA PUERTA", "OUVREZ LA PORTE"),
    ("CHOOSE WEAPON", "CHOOSE WEAPON", "WAFFE WÄHLEN", "ELIGE ARMA", "CHOISIR UNE ARME"),
    ("Knif", "Knife", "Messer", "Cuchillo", "Couteau"),
    ("cz-75", "CZ-75", "CZ-75", "CZ-75", "CZ-75"),
    ("shot-gun", "Shotgun", "Schrotflinte", "Escopeta", "Fusil à pompe"),
    ("assault-Rifle", "Assault Rifle", "Sturmgewehr", "Fusil de asalto", "Fusil d'assaut"),
    ("HMG", "HMG", "SMG", "AMP", "ML"),
    ("Gatling", "Gatling", "Gatling", "Gatling", "Gatling"),
    ("Sniper", "Sniper", "Scharfschützengewehr", "Francotirador", "Sniper"),
    ("Launcher", "Launcher", "Werfer", "Lanzagranadas", "Lance-grenades"),
    # tutorial card
    ("HOW TO PLAY", "HOW TO PLAY", "SO WIRD GESPIELT", "CÓMO SE JUEGA", "COMMENT JOUER"),
    ("Drag on the left to move, on the right to look", "Drag on the left to move, on the right to look",
     "Links ziehen zum Bewegen, rechts zum Umsehen", "Arrastra a la izquierda para moverte y a la derecha para mirar",
     "Glissez à gauche pour bouger, à droite pour regarder"),
    ("Hold FIRE to shoot - or switch on auto-fire", "Hold FIRE to shoot - or switch on auto-fire",
     "Halte FEUER zum Schießen - oder schalte Autofeuer ein", "Mantén DISPARAR para disparar, o activa el disparo auto",
     "Maintenez TIR pour tirer, ou activez le tir auto"),
    ("Eliminate every enemy to complete the mission", "Eliminate every enemy to complete the mission",
     "Schalte alle Gegner aus, um die Mission abzuschließen", "Elimina a todos los enemigos para completar la misión",
     "Éliminez tous les ennemis pour terminer la mission"),
    ("With mouse and keyboard: look with the mouse, fire and aim with its buttons, WASD to move, F to plant, "
     "Esc to pause",
     "With mouse and keyboard: look with the mouse, fire and aim with its buttons, WASD to move, F to plant, "
     "Esc to pause",
     "Mit Maus und Tastatur: mit der Maus umsehen, mit ihren Tasten feuern und zielen, WASD zum Bewegen, "
     "F zum Legen, Esc für Pause",
     "Con ratón y teclado: mira con el ratón, dispara y apunta con sus botones, WASD para moverte, F para "
     "poner, Esc para pausar",
     "Avec souris et clavier : regardez avec la souris, tirez et visez avec ses boutons, ZQSD/WASD pour "
     "bouger, F pour poser, Échap pour la pause"),
    ("GOT IT", "GOT IT", "VERSTANDEN", "ENTENDIDO", "COMPRIS"),
    # pause panel and end screens
    ("PAUSED", "PAUSED", "PAUSE", "PAUSA", "PAUSE"),
    ("RESUME", "RESUME", "WEITER", "SEGUIR", "REPRENDRE"),
    ("RESTART", "RESTART", "NEUSTART", "REINICIAR", "RECOMMENCER"),
    ("MENU", "MENU", "MENÜ", "MENÚ", "MENU"),
    ("MISSION COMPLETE", "MISSION COMPLETE", "MISSION ERFÜLLT", "MISIÓN CUMPLIDA", "MISSION ACCOMPLIE"),
    ("MISSION FAILED", "MISSION FAILED", "MISSION GESCHEITERT", "MISIÓN FALLIDA", "MISSION ÉCHOUÉE"),
    ("NEXT LEVEL", "NEXT LEVEL", "NÄCHSTES LEVEL", "SIGUIENTE NIVEL", "NIVEAU SUIVANT"),
    ("RETRY", "RETRY", "NOCHMAL", "REINTENTAR", "RÉESSAYER"),
    ("CASH", "CASH", "GELD", "DINERO", "ARGENT"),
    ("NEW WEAPON: MP5", "NEW WEAPON: MP5", "NEUE WAFFE: MP5", "NUEVA ARMA: MP5", "NOUVELLE ARME : MP5"),
    ("NEW WEAPON: AK47", "NEW WEAPON: AK47", "NEUE WAFFE: AK47", "NUEVA ARMA: AK47", "NOUVELLE ARME : AK47"),
    ("BUY & EQUIP", "BUY & EQUIP", "KAUFEN & AUSRÜSTEN", "COMPRAR Y EQUIPAR", "ACHETER ET ÉQUIPER"),
    ("LATER", "LATER", "SPÄTER", "MÁS TARDE", "PLUS TARD"),
    ("NEW MODE UNLOCKED!", "NEW MODE UNLOCKED!", "NEUER MODUS FREIGESCHALTET!", "¡NUEVO MODO DESBLOQUEADO!",
     "NOUVEAU MODE DÉBLOQUÉ !"),
    ("COLLECT", "COLLECT", "EINSAMMELN", "RECOGER", "RÉCUPÉRER"),
    ("2 Grenades.", "2 Grenades.", "2 Granaten.", "2 granadas.", "2 grenades."),
    ("2 Armory Helmets.", "2 Armory Helmets.", "2 Schutzhelme.", "2 cascos blindados.", "2 casques blindés."),
    ("2 Armory Jackets.", "2 Armory Jackets.", "2 Schutzwesten.", "2 chalecos blindados.", "2 gilets blindés."),
]


def tables():
    keys = [r[0] for r in ROWS]
    dup = sorted({k for k in keys if keys.count(k) > 1})
    if dup:
        raise SystemExit("keys given twice: " + ", ".join(dup))
    out = {}
    for i, (code, name) in enumerate(LANGUAGES):
        out["strings/%s.json" % code] = {"language": name, "texts": {r[0]: r[1 + i] for r in ROWS}}
    out["strings/languages.json"] = {"languages": ["strings/%s.json" % code for code, _ in LANGUAGES]}
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--content", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content"))
    ap.add_argument("--check", action="store_true", help="report files that differ; write nothing")
    args = ap.parse_args()
    stale = []
    for rel, doc in tables().items():
        text = "// Generated by tools/gen_strings.py.\n" + json.dumps(doc, ensure_ascii=False, indent=1) + "\n"
        path = os.path.join(args.content, rel)
        old = open(path, encoding="utf-8").read() if os.path.exists(path) else None
        if old != text:
            stale.append(rel)
            if not args.check:
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
    if args.check:
        for s in stale:
            print("out of date: " + s)
        return 1 if stale else 0
    print("wrote %d files (%d changed)" % (len(tables()), len(stale)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
