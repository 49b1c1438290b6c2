import { PolymerElement, html } from '@polymer/polymer/polymer-element.js';
import '@polymer/polymer/lib/elements/dom-repeat.js';
import '@polymer/iron-flex-layout/iron-flex-layout-classes.js';
import '@polymer/paper-button/paper-button.js';
import '@polymer/paper-input/paper-input.js';
import '@vaadin/vaadin-date-picker/theme/material/vaadin-date-picker.js';
import './file-drop-zone.js';
import './xml-document.js';
import './shared-styles.js';
import './my-view1-styles.js';
import { readFileAsBase64, parseXmlFromBase64 } from './message-file.js';
import { buildSchemaReader, findingRows } from './validation-result.js';

class MyView1 extends PolymerElement {
  static get template() {
    return html`
      <style include="shared-styles iron-flex iron-flex-alignment my-view1-styles"></style>

      <img class="logo" src="images/logomorvik.png" alt="Morvik">
      <div class="band"><div class="tab">Sorvani</div></div>
      <div class="strip"></div>

      <div id="inputState" class="columns layout horizontal around-justified" hidden$="[[haveResult]]">
        <div class="column">
          <h1>Sorvani</h1>
          <h2 class="subheading">Bericht valideren</h2>
          <file-drop-zone id="drop" class="drop layout vertical center-center"
                          files="{{files}}" error="{{error}}">
            <div class="text">Sleep hier uw bestand naartoe</div>
            <div class="small" id="dropError">[[_errorText(error)]]</div>
            <template is="dom-repeat" items="[[files]]">
              <div class="small file-name">[[item.name]]</div>
            </template>
          </file-drop-zone>
          <file-drop-zone id="picker" class="picker layout vertical center-center"
                          files="{{files}}" error="{{error}}">
            <div class="text">Of kies uw bestand hier</div>
          </file-drop-zone>
          <div class="date-row layout horizontal justified center">
            <span class="text">Validatiedatum</span>
            <vaadin-date-picker value="{{date}}"></vaadin-date-picker>
          </div>
          <paper-button id="validate" on-click="_validate">Valideer</paper-button>
        </div>

        <div class="column">
          <h2 class="subheading">Over deze module</h2>
          <p class="text">De Sorvani biedt zorgaanbieders, gemeenten, zorgkantoren, softwareleveranciers – en alle andere instanties die gebruikmaken van Kavelo-berichten – de mogelijkheid om testberichten te valideren tijdens het softwareontwikkelproces.</p>
          <h2 class="subheading">Belangrijk</h2>
          <p class="text">De Sorvani is een hulpmiddel bij de software- en bedrijfsprocesmatige ontwikkeling van Kavelo. De module is niet bedoeld voor productiedoeleinden.</p>
        </div>
      </div>

      <div id="resultState" class="result" hidden$="[[!haveResult]]">
        <div class="layout horizontal justified wrap">
          <div class="layout vertical flex">
            <h1>Sorvani</h1>
            <h2 class="subheading">Bericht</h2>
            <div class="field-line layout horizontal center">
              <span class="text">Gecontroleerd bestand</span>
              <div class="fits-name">
                <paper-input id="fileName" no-label-float readonly value="[[_fileName(files)]]"></paper-input>
                <span class="name-sizer" aria-hidden="true">[[_fileName(files)]]</span>
              </div>
            </div>
            <div class="field-line layout horizontal center">
              <span class="text">Type bericht</span>
              <paper-input id="messageType" no-label-float readonly value="[[_messageType(result)]]"></paper-input>
            </div>
          </div>
          <div class="column again-column layout vertical end-justified">
            <paper-button id="again" on-click="_reset">Ander bericht controleren</paper-button>
          </div>
        </div>

        <div class="wide">
          <h2 class="subheading">Fouten</h2>
          <template is="dom-if" if="[[_isValid(result)]]" restamp>
            <div class="valid text">Dit bericht is geldig!</div>
          </template>
          <template is="dom-if" if="[[!_isValid(result)]]" restamp>
            <table id="findings">
              <thead>
                <tr><th>Waar</th><th>Beschrijving</th><th>Code</th></tr>
              </thead>
              <tbody>
                <template is="dom-repeat" items="[[_findingRows(result)]]">
                  <tr><td>[[item.waar]]</td><td>[[item.beschrijving]]</td><td>[[item.code]]</td></tr>
                </template>
              </tbody>
            </table>
          </template>
        </div>

        <div class="wide">
          <h2 class="subheading">Gecontroleerd bericht</h2>
          <div class="tree-header layout horizontal justified">
            <div class="flex">Veldnaam</div>
            <div class="value-head">Waarde</div>
          </div>
          <xml-document id="tree" data="[[_shownDocument(haveResult, domXML)]]"></xml-document>
        </div>
      </div>
    `;
  }

  static get properties() {
    return {
      files: { type: Array, value: () => [] },
      error: { type: Object, value: null },
      date: { type: String, value: '' },
      b64file: { type: String, value: '' },
      domXML: { type: Object, value: () => ({}) },
      result: { type: Object, value: () => ({}) },
      haveResult: { type: Boolean, value: false },
    };
  }

  constructor() {
    super();
    this._running = false;
  }

  _errorText(error) {
    return error && typeof error.message === 'string' ? error.message : '';
  }

  _fileName(files) {
    return Array.isArray(files) && files.length > 0 ? files[0].name : '';
  }

  _messageType(result) {
    return result && typeof result.message_type === 'string' ? result.message_type : '';
  }

  _isValid(result) {
    return Boolean(result) && result.is_valid === true;
  }

  _findingRows(result) {
    return findingRows(result);
  }

  // The tree is drawn when the result shows, with the reader of that result's message.
  _shownDocument(haveResult, domXML) {
    return haveResult ? domXML : null;
  }

  async _validate() {
    // One flow at a time: the shell must never run two validations at once.
    if (this._running || this.haveResult) return;
    const file = Array.isArray(this.files) ? this.files[0] : undefined;
    if (!file) return;
    this._running = true;
    try {
      await this._runFlow(file);
    } finally {
      this._running = false;
    }
  }

  async _runFlow(file) {
    let b64file;
    try {
      b64file = await readFileAsBase64(file);
    } catch (e) {
      noticeStrip.error('Het bestand kon niet worden gelezen.');
      return;
    }
    this.b64file = b64file;
    this.domXML = parseXmlFromBase64(b64file);

    const parsed = index.parseXSD(b64file);
    busyOverlay.show();
    const reader = buildSchemaReader(await parsed);
    if (reader.error) {
      noticeStrip.error(reader.error);
      busyOverlay.hide();
      return;
    }
    window.parser = reader.parser;
    console.log(reader.parser);

    const result = await index.validate(b64file);
    this.result = result;
    if (result) this.haveResult = true;
    busyOverlay.hide();
  }

  _reset() {
    this.haveResult = false;
    this.files = [];
    this.result = {};
    this.domXML = {};
  }
}

window.customElements.define('my-view1', MyView1);
