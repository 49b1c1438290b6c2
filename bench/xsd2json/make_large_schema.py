#!/usr/bin/env python3
"""Writes a basis schema the size of a published one (a few hundred kilobytes of simple
types, code lists with documentation and complex types) for the XSD-as-JSON benchmark.

usage: make_large_schema.py OUTPUT_FILE
"""
import random
import sys

WORDS = ("zorg ondersteuning client gemeente aanbieder product categorie eenheid frequentie "
         "budget toewijzing declaratie periode reden beëindiging verwijzer relatie adres "
         "postcode huisnummer geslacht naam voornamen geboortedatum communicatie taal").split()


def text(rng, n):
    return " ".join(rng.choice(WORDS) for _ in range(n)).capitalize() + "."


def main():
    rng = random.Random(4105)
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!-- Synthetic basis schema for benchmarks; no published content. -->',
           '<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" '
           'xmlns:basis="http://www.kavelo.example/iwmo/3_0/basisschema/schema" '
           'targetNamespace="http://www.kavelo.example/iwmo/3_0/basisschema/schema" '
           'elementFormDefault="qualified" version="3.0.0">']
    for i in range(100):
        out.append(f'  <xs:simpleType name="CDT_Code{i:03d}">')
        out.append('    <xs:annotation>')
        out.append(f'      <xs:documentation>{text(rng, 14)} &lt;zie codelijst&gt; "COD{i:03d}"</xs:documentation>')
        out.append('    </xs:annotation>')
        out.append('    <xs:restriction base="xs:string">')
        for j in range(rng.randint(2, 24)):
            out.append(f'      <xs:enumeration value="{j + 1:02d}">')
            out.append('        <xs:annotation>')
            out.append(f'          <xs:documentation>{text(rng, rng.randint(2, 9))}</xs:documentation>')
            out.append('        </xs:annotation>')
            out.append('      </xs:enumeration>')
        out.append('    </xs:restriction>')
        out.append('  </xs:simpleType>')
    for i in range(80):
        out.append(f'  <xs:simpleType name="LDT_Waarde{i:03d}">')
        out.append('    <xs:restriction base="xs:string">')
        out.append(f'      <xs:minLength value="1"/>\n      <xs:maxLength value="{rng.randint(2, 200)}"/>')
        out.append('      <xs:pattern value="[0-9A-Za-z\\-]*"/>')
        out.append('    </xs:restriction>')
        out.append('  </xs:simpleType>')
    for i in range(60):
        out.append(f'  <xs:complexType name="CDT_Samengesteld{i:03d}">')
        out.append('    <xs:annotation>')
        out.append(f'      <xs:documentation>{text(rng, 20)}</xs:documentation>')
        out.append('    </xs:annotation>')
        out.append('    <xs:sequence>')
        for j in range(rng.randint(2, 10)):
            optional = ' minOccurs="0"' if rng.random() < 0.4 else ''
            out.append(f'      <xs:element name="Veld{j}" type="basis:CDT_Code{rng.randrange(100):03d}"{optional}/>')
        out.append('    </xs:sequence>')
        out.append('  </xs:complexType>')
    out.append('</xs:schema>')
    with open(sys.argv[1], "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
